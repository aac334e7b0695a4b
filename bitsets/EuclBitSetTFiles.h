#pragma once
// Bitmap files of EuclBitSetT; included by EuclBitSetT.h. Dimension 2 reads
// and writes 1-bit BMP pictures, dimensions 3 to 12 bmd files. A reader
// checks the declared size against the file's size before it allocates,
// builds the new set apart and swaps it in only when the whole file is read.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bitsets/BmpHeader.h"
#include "bitsets/MemoryGuard.h"
#include "shell/Exceptions.h"

namespace bitmapfile {

inline bool hostIsLittleEndian()
{
    const Word one = 1;
    unsigned char first;
    std::memcpy(&first, &one, 1);
    return first == 1;
}

inline std::int64_t fileSizeOf(std::ifstream& in)
{
    if (!in)
        return 0;
    in.seekg(0, std::ios::end);
    const std::int64_t size = in.tellg();
    in.seekg(0, std::ios::beg);
    return size < 0 ? 0 : size;
}

inline void checkNotTruncated(const char* fileName, std::int64_t declared, std::int64_t actual)
{
    if (declared > actual) {
        std::string msg;
        msg << "Bitmap file " << fileName << " is truncated: its header declares " << declared
            << " bytes, the file holds " << actual << "\n";
        throw std::runtime_error(msg);
    }
}

// Reads the words in file order (little-endian) into place.
inline void readWords(std::ifstream& in, Word* words, std::int64_t count, const char* fileName)
{
    const std::int64_t bytes = 4 * count;
    in.read(reinterpret_cast<char*>(words), bytes);
    if (in.gcount() != bytes) {
        std::string msg;
        msg << "Bitmap file " << fileName << " is truncated: " << in.gcount() << " of " << bytes
            << " bytes of bits could be read\n";
        throw std::runtime_error(msg);
    }
    if (!hostIsLittleEndian())
        for (std::int64_t k = 0; k < count; ++k)
            words[k] = BitSet::reverseBytes(words[k]);
}

// Writes the words little-endian, each passed through `convert`, a block at a time.
// Convert: callable as Word(Word).
template <class Convert>
void writeWords(std::ofstream& out, const Word* words, std::int64_t count, Convert convert)
{
    const std::int64_t block = 1 << 16;
    std::vector<unsigned char> bytes;
    for (std::int64_t start = 0; start < count; start += block) {
        const std::int64_t n = std::min(block, count - start);
        bytes.resize(std::size_t(4 * n));
        for (std::int64_t k = 0; k < n; ++k) {
            const Word w = convert(words[start + k]);
            for (int b = 0; b < 4; ++b)
                bytes[std::size_t(4 * k + b)] = (unsigned char)(w >> (8 * b));
        }
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
}

// Row y and row (rows - 1 - y) of the words change places, for every y.
inline void reverseRows(Word* low, Word* high, std::int64_t rowWords)
{
    if (rowWords == 0)
        return;
    while (high - low >= 2 * rowWords) {
        high -= rowWords;
        std::swap_ranges(low, low + rowWords, high);
        low += rowWords;
    }
}

inline std::ofstream openForWriting(const char* fileName)
{
    std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
    if (!out) {
        std::string msg;
        msg << "Unable to open file " << fileName << " for writing \n";
        throw std::runtime_error(msg);
    }
    return out;
}

inline void finishWriting(std::ofstream& out, const char* fileName)
{
    out.close();
    if (!out) {
        std::string msg;
        msg << "Writing the bitmap file " << fileName << " failed\n";
        throw std::runtime_error(msg);
    }
}

} // namespace bitmapfile

template <class P_BitSet, int dim>
void EuclBitSetT<P_BitSet, dim>::readBitmapFile(const char* fileName, const WidthCheck& checkWidths)
{
    if constexpr (dim == 2)
        readBmpFile(fileName, checkWidths);
    else
        readBmdFile(fileName, checkWidths);
}

template <class P_BitSet, int dim>
void EuclBitSetT<P_BitSet, dim>::writeBitmapFile(const char* fileName, int fileType) const
{
    if constexpr (dim == 2)
        writeBmpFile(fileName);
    else
        writeBmdFile(fileName, fileType);
}

// The words of a set of these widths, cleared, once the file is known to hold
// them after its first `dataStart` bytes and the caller's check and the
// machine's memory allow them.
template <class P_BitSet, int dim>
void EuclBitSetT<P_BitSet, dim>::sizeForFile(const int* widths, const char* fileName, std::int64_t dataStart,
                                             std::int64_t fileSize, const WidthCheck& checkWidths)
{
    setWidths(widths);
    allocateLayout(true, [&](std::size_t length) {
        bitmapfile::checkNotTruncated(fileName, dataStart + 4 * std::int64_t(length), fileSize);
        if (checkWidths)
            checkWidths(widths);
        requireMemory("The bitmap of this file", 4.0L * length);
    });
}

// No point may lie in the padding columns of a line.
template <class P_BitSet, int dim>
void EuclBitSetT<P_BitSet, dim>::clearRowPadding()
{
    const int used = actualBitWidth0 % 32;
    if (used == 0)
        return;
    const Word keep = (Word(1) << used) - 1;
    forEachRow([&](Word* row, const int*) { row[wordDims[0] - 1] &= keep; });
}

template <class P_BitSet, int dim>
void EuclBitSetT<P_BitSet, dim>::readBmdFile(const char* fileName, const WidthCheck& checkWidths)
{
    if constexpr (dim >= 3) {
        std::ifstream in(fileName, std::ios::binary);
        const std::int64_t fileSize = bitmapfile::fileSizeOf(in);
        BmpHeader<dim> header;
        header.read(in);
        if (fileSize < BmpHeader<dim>::dimensionEnd) {
            std::string msg;
            msg << "Bitmap file " << fileName << " is truncated: its header needs " << BmpHeader<dim>::dimensionEnd
                << " bytes to give its dimension, the file holds " << fileSize << "\n";
            throw std::runtime_error(msg);
        }
        int widths[dim];
        widths[0] = header.actualWidth0;
        for (int i = 1; i < dim; ++i)
            widths[i] = header.sizes[i];
        EuclBitSetT fileSet(0, false);
        fileSet.sizeForFile(widths, fileName, BmpHeader<dim>::byteSize, fileSize, checkWidths);
        bitmapfile::readWords(in, fileSet.wordsBegin, fileSet.length(), fileName);
        fileSet.clearRowPadding();
        swap(fileSet);
    }
}

template <class P_BitSet, int dim>
void EuclBitSetT<P_BitSet, dim>::readBmpFile(const char* fileName, const WidthCheck& checkWidths)
{
    std::ifstream in(fileName, std::ios::binary);
    const std::int64_t fileSize = bitmapfile::fileSizeOf(in);
    BmpHeader<2> header;
    header.read(in);
    bitmapfile::checkNotTruncated(fileName, header.paletteEnd(), fileSize);
    if (header.compression != 0) {
        std::string msg;
        msg << "BMP file " << fileName << " is compressed (compression " << header.compression
            << "); only uncompressed pictures can be read\n";
        throw std::runtime_error(msg);
    }
    const std::int64_t start = header.pixelStart();
    if (start < header.paletteEnd()) {
        std::string msg;
        msg << "BMP file " << fileName << " puts its pixels at byte " << start << ", inside its header of "
            << header.paletteEnd() << " bytes\n";
        throw std::runtime_error(msg);
    }
    // A negative height stores the rows from the top one down; they are
    // turned round below, so that row 0 is the bottom row in either layout.
    const bool topDown = header.height < 0;
    const std::int64_t rows = topDown ? -std::int64_t(header.height) : header.height;
    if (rows > INT_MAX) {
        std::string msg;
        msg << "BMP file " << fileName << " declares " << rows << " rows, more than " << INT_MAX << "\n";
        throw std::runtime_error(msg);
    }
    const int widths[dim] = {header.width, int(rows)}; // dim is 2 whenever this runs
    EuclBitSetT picture(0, false);
    picture.sizeForFile(widths, fileName, start, fileSize, checkWidths);
    in.seekg(start);
    bitmapfile::readWords(in, picture.wordsBegin, picture.length(), fileName);
    if (topDown)
        bitmapfile::reverseRows(picture.wordsBegin, picture.wordsEnd, picture.wordDims[0]);
    for (Word* w = picture.wordsBegin; w != picture.wordsEnd; ++w)
        *w = BitSet::reverseBitsInBytes(*w);
    // The points are the pixels of the smaller palette entry.
    if (std::uint32_t(header.palette[0]) < std::uint32_t(header.palette[1]))
        picture.P_BitSet::complement();
    picture.clearRowPadding();
    swap(picture);
}

template <class P_BitSet, int dim>
void EuclBitSetT<P_BitSet, dim>::writeBmdFile(const char* fileName, int fileType) const
{
    if constexpr (dim >= 3) {
        std::ofstream out = bitmapfile::openForWriting(fileName);
        BmpHeader<dim> header;
        header.type = fileType & 0xFFFF;
        header.fileDim = dim;
        header.length = int(this->length());
        header.actualWidth0 = actualBitWidth0;
        std::copy(paddedBitWidth, paddedBitWidth + dim, header.sizes);
        header.write(out);
        bitmapfile::writeWords(out, this->wordsBegin, this->length(), [](Word w) { return w; });
        bitmapfile::finishWriting(out, fileName);
    }
}

template <class P_BitSet, int dim>
void EuclBitSetT<P_BitSet, dim>::writeBmpFile(const char* fileName) const
{
    std::ofstream out = bitmapfile::openForWriting(fileName);
    BmpHeader<2> header;
    header.type = BmpHeader<2>::bmpType;
    header.fileSize = int(std::uint32_t(BmpHeader<2>::ownPixelOffset + getByteLength()));
    header.offset = BmpHeader<2>::ownPixelOffset;
    header.infoSize = BmpHeader<2>::ownInfoSize;
    header.width = actualBitWidth0;
    header.height = paddedBitWidth[1];
    header.planes = 1;
    header.bits = 1;
    header.colors = 2;
    header.palette[0] = 0x00FFFFFF; // pixel value 0: white
    header.palette[1] = 0;          // pixel value 1: black, the points
    header.write(out);
    bitmapfile::writeWords(out, this->wordsBegin, this->length(), BitSet::reverseBitsInBytes);
    bitmapfile::finishWriting(out, fileName);
}
