#pragma once
// BmpHeader<dim>: the header of a bmd file of dimension dim (3 to 12);
// BmpHeader<2>: the header of a 1-bit BMP picture, 62 bytes in its classic
// form, with the file header, the information header and the two palette
// entries (see below for the other layouts). Fields are read
// little-endian, one raw read per field into a zeroed value, so a short file
// reads as zeros; the stream state only keeps a header cut short from the
// field checks, for the file's reader to report it as cut short.
#include <algorithm>
#include <cstdint>
#include <istream>
#include <ostream>
#include <stdexcept>
#include <string>

#include "shell/Exceptions.h"

namespace bmpfield {

// Missing bytes stay 0; the bytes that were there are kept.
inline std::uint32_t read(std::istream& in, int size)
{
    unsigned char b[4] = {0, 0, 0, 0};
    in.read(reinterpret_cast<char*>(b), size);
    return std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 | std::uint32_t(b[3]) << 24;
}
inline int readInt(std::istream& in, int size) { return static_cast<std::int32_t>(read(in, size)); }

inline void write(std::ostream& out, std::uint32_t value, int size)
{
    const char b[4] = {char(value & 0xFF), char((value >> 8) & 0xFF), char((value >> 16) & 0xFF),
                       char((value >> 24) & 0xFF)};
    out.write(b, size);
}

} // namespace bmpfield

// dim: the embedding dimension of the bmd file, 3 to 12 (2 is the BMP header below).
template <int dim>
class BmpHeader {
    static_assert(dim >= 3 && dim <= 12, "bmd files have dimension 3 to 12");

public:
    static constexpr int cubeType = 17474; // 'B','D': the points are full cubes
    static constexpr int cellType = 21058; // 'B','R': the points are cells
    static constexpr int byteSize = 14 + 4 * dim;
    static constexpr int dimensionEnd = 6; // the type and the dimension

    void read(std::istream& in)
    {
        type = bmpfield::readInt(in, 2);
        if (type != cubeType && type != cellType) {
            std::string msg;
            msg << "Got file type " << std::uint32_t(type) << ". Should be " << cubeType << " (multidim bitmap) or "
                << cellType << " (repset multidim bitmap) \n";
            throw std::runtime_error(msg);
        }
        fileDim = bmpfield::readInt(in, 4);
        // A dimension cut short is no dimension at all: the file's reader
        // reports the file as cut short instead.
        if (in && fileDim != dim) {
            std::string msg;
            msg << "When reading BmpHeader found dimension " << fileDim << ". Should be " << dim << "\n";
            throw EmbDimException(msg, fileDim);
        }
        length = bmpfield::readInt(in, 4);
        actualWidth0 = bmpfield::readInt(in, 4);
        for (int i = 0; i < dim; ++i)
            sizes[i] = bmpfield::readInt(in, 4);
    }

    void write(std::ostream& out) const
    {
        bmpfield::write(out, std::uint32_t(type), 2);
        if (fileDim != dim) {
            std::string msg;
            msg << "When writing BmpHeader found dimension " << fileDim << ". Should be " << dim << "\n";
            throw std::runtime_error(msg);
        }
        bmpfield::write(out, dim, 4);
        bmpfield::write(out, std::uint32_t(length), 4);
        bmpfield::write(out, std::uint32_t(actualWidth0), 4);
        for (int i = 0; i < dim; ++i)
            bmpfield::write(out, std::uint32_t(sizes[i]), 4);
    }

    int type = 0;
    int fileDim = 0; // the file's dimension (named apart from the template's dim)
    int length = 0;
    int actualWidth0 = 0;
    int sizes[dim] = {};
};

// The information header comes in three sizes: the 40-byte one, the longer
// ones (108, 124 bytes) that begin like it, and the 12-byte core header of
// OS/2 pictures with 16-bit width and height and 3-byte palette entries. A
// negative height stores the rows from the top one down.
template <>
class BmpHeader<2> {
public:
    static constexpr int bmpType = 19778; // 'B','M'
    static constexpr int fileHeaderSize = 14;
    static constexpr int ownInfoSize = 40;
    static constexpr int coreInfoSize = 12;
    static constexpr int ownPixelOffset = 62;

    void read(std::istream& in)
    {
        type = bmpfield::readInt(in, 2);
        if (type != bmpType) {
            std::string msg;
            msg << "Got file type " << std::uint32_t(type) << ". Should be " << bmpType << "(classical 2 dim bitmap)\n";
            throw EmbDimException(msg);
        }
        fileSize = bmpfield::readInt(in, 4);
        reserved1 = bmpfield::readInt(in, 2);
        reserved2 = bmpfield::readInt(in, 2);
        offset = bmpfield::readInt(in, 4);
        infoSize = bmpfield::readInt(in, 4);
        if (hasCoreInfoHeader())
            readCoreInfo(in);
        else
            readInfo(in);
    }

    void write(std::ostream& out) const
    {
        bmpfield::write(out, std::uint32_t(type), 2);
        bmpfield::write(out, std::uint32_t(fileSize), 4);
        bmpfield::write(out, std::uint32_t(reserved1), 2);
        bmpfield::write(out, std::uint32_t(reserved2), 2);
        bmpfield::write(out, std::uint32_t(offset), 4);
        bmpfield::write(out, std::uint32_t(infoSize), 4);
        bmpfield::write(out, std::uint32_t(width), 4);
        bmpfield::write(out, std::uint32_t(height), 4);
        bmpfield::write(out, std::uint32_t(planes), 2);
        bmpfield::write(out, std::uint32_t(bits), 2);
        bmpfield::write(out, std::uint32_t(compression), 4);
        bmpfield::write(out, std::uint32_t(imageSize), 4);
        bmpfield::write(out, std::uint32_t(xResolution), 4);
        bmpfield::write(out, std::uint32_t(yResolution), 4);
        bmpfield::write(out, std::uint32_t(colors), 4);
        bmpfield::write(out, std::uint32_t(importantColors), 4);
        bmpfield::write(out, std::uint32_t(palette[0]), 4);
        bmpfield::write(out, std::uint32_t(palette[1]), 4);
    }

    bool hasCoreInfoHeader() const { return infoSize == coreInfoSize; }
    bool hasLongInfoHeader() const { return std::uint32_t(infoSize) > std::uint32_t(ownInfoSize); }
    // Files of the classic form have their rows at byte 62 whatever offset says.
    std::int64_t pixelStart() const
    {
        return hasLongInfoHeader() || hasCoreInfoHeader() ? std::int64_t(std::uint32_t(offset)) : ownPixelOffset;
    }
    // The first byte after the palette.
    std::int64_t paletteEnd() const
    {
        if (hasCoreInfoHeader())
            return fileHeaderSize + coreInfoSize + 2 * 3;
        return fileHeaderSize + std::max<std::int64_t>(std::uint32_t(infoSize), ownInfoSize) + 2 * 4;
    }

    int type = 0;
    int fileSize = 0;
    int reserved1 = 0;
    int reserved2 = 0;
    int offset = 0;
    int infoSize = 0;
    int width = 0;
    int height = 0;
    int planes = 0;
    int bits = 0;
    int compression = 0;
    int imageSize = 0;
    int xResolution = 0;
    int yResolution = 0;
    int colors = 0;
    int importantColors = 0;
    int palette[2] = {0, 0};

private:
    // A header cut short has read zeros: its reader reports it as cut short,
    // which it can do with the file's size, not as a bit count of 0.
    void checkBits(const std::istream& in) const
    {
        if (in && bits != 1) {
            std::string msg;
            msg << "This is not a black and white image. Field bits must be one and is: " << bits << " colors\n";
            throw std::runtime_error(msg);
        }
    }

    void readInfo(std::istream& in)
    {
        width = bmpfield::readInt(in, 4);
        height = bmpfield::readInt(in, 4);
        planes = bmpfield::readInt(in, 2);
        bits = bmpfield::readInt(in, 2);
        compression = bmpfield::readInt(in, 4);
        imageSize = bmpfield::readInt(in, 4);
        xResolution = bmpfield::readInt(in, 4);
        yResolution = bmpfield::readInt(in, 4);
        colors = bmpfield::readInt(in, 4);
        importantColors = bmpfield::readInt(in, 4);
        checkBits(in);
        // The longer information headers put the palette after their extra fields.
        if (hasLongInfoHeader())
            in.ignore(std::uint32_t(infoSize) - ownInfoSize);
        palette[0] = bmpfield::readInt(in, 4);
        palette[1] = bmpfield::readInt(in, 4);
    }

    // 16-bit unsigned width and height; a palette entry is blue, green, red
    // without the reserved byte, so it compares like a 4-byte one.
    void readCoreInfo(std::istream& in)
    {
        width = bmpfield::readInt(in, 2);
        height = bmpfield::readInt(in, 2);
        planes = bmpfield::readInt(in, 2);
        bits = bmpfield::readInt(in, 2);
        checkBits(in);
        palette[0] = bmpfield::readInt(in, 3);
        palette[1] = bmpfield::readInt(in, 3);
    }
};
