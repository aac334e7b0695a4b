#pragma once
// The reader of text cube files ("cubfile") into a bit set of full cubes:
// point x is set when the file lists the full cube whose lower corner is
// x + offset, offset being the lower corner of the box of all cubes. Three
// forms, told apart by the first significant character: '{' a set in the set
// notation, a digit one cube per line, anything else a list "(x1,...,xn)"
// with optional 'd' (dimension) and 'b' (box) header lines.
//
// The streams behave as the reader expects: a failed extraction stores
// nothing and the reading goes on with the last character and number read.
// Where that would never end, the reading stops with a std::runtime_error.
#include <algorithm>
#include <array>
#include <cctype>
#include <climits>
#include <cstdint>
#include <functional>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "bitsets/EuclBitSetT.h"
#include "shell/EmbeddingDimensions.h"
#include "cubetext/CommentSkippingReader.h"
#include "cubetext/ElementaryCube.h"
#include "cubetext/RepSet.h"
#include "shell/Exceptions.h"

// A set in the set notation whose elements do not have the dimension tried.
inline const char* const incorrectSetDimensionMessage =
    "operator>>(istream&,EuclBitSetT<P_BitSet,dim>::importRepSetOfElementaryCube): incorrect embedding dimension";

// Skips the comments and blanks before the first significant character and
// puts that character back, unless the stream has failed (so its end-of-file
// state stays as it was); returns the character, ' ' when none was read.
inline char firstSignificant(std::istream& is)
{
    CommentSkippingReader in(is);
    char c = ' ';
    in >> c;
    if (is.good())
        is.putback(c);
    return c;
}

// A set in the set notation whose elements have dim coordinates.
// ESET: ElementaryCube or ElementaryCell, read by RepSet<ESET>'s operator>>.
template <class ESET>
RepSet<ESET> readSetOfDimension(std::istream& is, int dim)
{
    RepSet<ESET> set;
    // Elements of a dimension above this one, up to the highest: the probe tries that
    // dimension later and reads the whole text then, meeting any fault further
    // on with the same message, so the rest is not read here.
    readRepSet(is, set, [dim](int n) { return n > dim && n <= maxEmbDim; });
    if (set.embDim() != dim)
        throw EmbDimException(incorrectSetDimensionMessage, set.embDim());
    return set;
}

// P_BitSet: the bit set under the EuclBitSetT that is filled (BitSet).
// dim: the embedding dimension the file must have, 2 to 12.
// Cost: a list of cubes is read twice (the box, then the bits), about 270 ns
// a cube (200000 cubes of a 100^3 box in 54 ms, cubes100.txt of
// bench/pipeline.sh), and needs no memory beyond
// the bit set of the box; a file of one cube per line goes through a RepSet,
// about 2 us and 100 bytes a cube, and so does the set notation.
template <class P_BitSet, int dim>
class CubeFileReader {
public:
    using EuclSet = EuclBitSetT<P_BitSet, dim>;
    // Called with the widths of the box of full cubes, once they are known and
    // before the bit set of the box is allocated; it throws to refuse the box.
    using BoxCheck = std::function<void(const int* widths)>;

    CubeFileReader(std::istream& is, EuclSet& target, BoxCheck checkBox = nullptr)
        : is(is), in(is), target(target), checkBox(std::move(checkBox))
    {
    }

    void read()
    {
        if (is.eof())
            throw std::runtime_error("cubfile seems to be empty!");
        if (is.fail())
            throw std::runtime_error("cubfile could not be read!");
        entry = is.tellg();
        target.clear();
        const char c = firstSignificant(is);
        if (c == '{')
            readSetForm();
        else if (isDigit(c))
            readLineForm();
        else
            readListForm(c);
    }

private:
    static bool isDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

    // A character goes back only into a stream that has not failed, so the
    // end-of-file state of the stream stays as it was.
    void putBack(char c)
    {
        if (is.good())
            is.putback(c);
    }

    // The end of the stream. A stream that failed without reaching its end
    // would fail every later read the same way, so the reading stops here.
    bool ended(const char* where)
    {
        if (is.eof())
            return true;
        if (is.fail())
            throw std::runtime_error(std::string("operator>>: ") + where + " could not be read in a cubfile!");
        return false;
    }

    void importCubes(const RepSet<ElementaryCube>& cubes)
    {
        // Only a set of full cubes becomes the box; any other is refused by
        // the import and read again by the caller with a grid of its own.
        if (checkBox && !cubes.empty() && cubes.embDim() == dim
            && std::all_of(cubes.begin(), cubes.end(), [](const ElementaryCube& c) { return c.dimension() == dim; })) {
            // Doubled coordinates are ints, so the cube indices span at most
            // 2^31 - 1 positions on an axis.
            int lower[dim], upper[dim], widths[dim];
            cubes.cubeIndexBox(lower, upper);
            for (int i = 0; i < dim; ++i)
                widths[i] = int(std::int64_t(upper[i]) - lower[i] + 1);
            checkBox(widths);
        }
        EuclSet built(0, true);
        built.importRepSetOfElementaryCube(cubes);
        target.swap(built);
    }

    void readSetForm() { importCubes(readSetOfDimension<ElementaryCube>(is, dim)); }

    void readLineForm()
    {
        RepSet<ElementaryCube> cubes;
        std::string line;
        for (bool first = true;; first = false) {
            char c = ' ';
            in >> c;
            if (is.eof() || !isDigit(c))
                break;
            is.putback(c);
            // The whole line, however long: a cut would make its rest a cube of its own.
            std::getline(is, line, '\n');
            const std::vector<int> values = lineValues(line);
            if (values.size() != static_cast<std::size_t>(dim)) {
                std::string msg;
                msg << "Found box of dimension " << values.size() << " different from expected " << dim
                    << " when reading a cubfile!";
                // The first line gives the file its dimension; a later one is a fault at it.
                throw EmbDimException(msg, first ? static_cast<int>(values.size()) : dim);
            }
            cubes.insert(ElementaryCube(values.data(), dim));
        }
        importCubes(cubes);
    }

    // The numbers at the start of a line, up to its first character that is
    // neither blank nor a digit.
    static std::vector<int> lineValues(const std::string& line)
    {
        std::istringstream ls(line);
        std::vector<int> values;
        char c = ' ';
        ls >> c;
        while (isDigit(c) && !ls.eof()) {
            ls.putback(c);
            int v;
            if (!(ls >> v))
                throw std::runtime_error("Found a number outside the int range when reading a cubfile!");
            values.push_back(v);
            ls >> c;
        }
        return values;
    }

    // Characters up to the first digit, which is put back for the number.
    void skipToDigit()
    {
        char c = ' ';
        do {
            in >> c;
            if (is.eof() || is.fail())
                throw std::runtime_error("operator>>: No number after a header letter of a cubfile!");
        } while (!isDigit(c));
        is.putback(c);
    }

    // Kept on purpose: lineNo counts the header lines and then the cubes, not
    // the lines of the text, and the messages call it the line; the message
    // of the declared dimension ends in "! \n", blank included.
    void readListForm(char first)
    {
        int lineNo = 0;
        bool boxPass = true;
        if (first == 'd') {
            skipToDigit();
            int declared = 0;
            in >> declared;
            if (declared != dim) {
                std::string msg;
                msg << "Declared dimension is " << declared << " but must be " << dim << "! \n";
                throw EmbDimException(msg, declared);
            }
            lineNo = 1;
            char c = ' ';
            in >> c;
            if (c == 'b') {
                readBoxHeader();
                lineNo = 2;
                boxPass = false;
            } else {
                putBack(c);
            }
        }
        if (boxPass)
            findBox(lineNo, first == 'd');
        else if (!cubeAhead()) {
            // A box without cubes: the empty set, with no words for the box.
            EuclSet none(0, true);
            target.swap(none);
            return;
        }
        if (checkBox)
            checkBox(sizes.data());
        EuclSet built(sizes.data(), true);
        target.swap(built);
        readCubes(boxPass ? 0 : lineNo);
    }

    // A negative size is refused by the bit set built from the sizes. Sizes
    // cut off by the end of the stream repeat the last one read, as a failed
    // extraction stores nothing: "b 4" and the end give a box 4 by 4.
    // Kept on purpose: the skip to the first digit also passes a '-' before
    // the first size, so only the later sizes can be negative.
    void readBoxHeader()
    {
        skipToDigit();
        int size = 0;
        for (int i = 0; i < dim; ++i) {
            int read = 0;
            if (is >> read)
                size = read;
            else if (!is.eof())
                throw std::runtime_error("operator>>: The box sizes of a cubfile could not be read!");
            sizes.push_back(size);
            offsets.push_back(0);
        }
    }

    // The first pass: the number of coordinates from the first cube, then
    // the box of all cubes. The stream goes back to the entry afterwards.
    // declared: a 'd' header gave the dimension, so the first cube is held
    // to it.
    void findBox(int lineNo, bool declared)
    {
        char c = skipToOpening();
        if (is.eof())
            throw std::runtime_error(
                "operator>>: No opening ( found when trying to determine the dimension in a list of cubes!");
        in >> c;
        ++lineNo;
        std::vector<int> minimum, maximum;
        int v = 0;
        do {
            in >> v;
            in >> c;
            if (ended("A coordinate of the first cube"))
                throw std::runtime_error(
                    "operator>>: No closing ) found when trying to determine the dimension in a list of cubes!");
            if (c == ',' || c == ')') {
                minimum.push_back(v);
                maximum.push_back(v);
            }
        } while (c != ')');
        if (minimum.size() != static_cast<std::size_t>(dim)) {
            std::string msg;
            msg << "Found box of dimension " << minimum.size() << " but " << dim << " expected!";
            throw EmbDimException(msg, declared ? dim : static_cast<int>(minimum.size()));
        }
        for (;;) {
            in >> c;
            if (ended("The text between two cubes"))
                break;
            if (c != '(')
                throw openingExpected(c, lineNo);
            ++lineNo;
            for (int i = 0;;) {
                in >> v;
                if (v < minimum[i])
                    minimum[i] = v;
                if (v > maximum[i])
                    maximum[i] = v;
                in >> c;
                if (cubeComplete(c, ++i, lineNo, "when determining the bounding box of a cubfile!"))
                    break;
            }
        }
        for (int i = 0; i < dim; ++i) {
            const std::int64_t width = std::int64_t{maximum[i]} - minimum[i] + 1;
            if (width > INT_MAX) {
                std::string msg;
                msg << "operator>>: The bounding box of a cubfile is too wide on axis " << i << "!";
                throw std::runtime_error(msg);
            }
            sizes.push_back(static_cast<int>(width));
            offsets.push_back(minimum[i]);
        }
        is.clear();
        is.seekg(entry);
    }

    // The second pass: every cube is set straight into its bit. The line
    // numbers go on from the header lines, or from 0 after a box pass.
    void readCubes(int lineNo)
    {
        skipToOpening();
        char c = ' ';
        std::array<int, dim> y{};
        int x = 0;
        for (;;) {
            ++lineNo;
            in >> c;
            if (ended("The text between two cubes"))
                return;
            if (c != '(')
                throw openingExpected(c, lineNo);
            for (int i = 0;;) {
                in >> x;
                const std::int64_t yi = std::int64_t{x} - offsets[i];
                if (yi < 0 || yi >= sizes[i]) {
                    std::string msg;
                    msg << "operator>>: Coordinate " << yi << " on line " << lineNo
                        << " is out of the provided bounding box!";
                    throw std::runtime_error(msg);
                }
                y[i] = static_cast<int>(yi);
                in >> c;
                if (cubeComplete(c, ++i, lineNo, "when reading a cubfile!"))
                    break;
            }
            // Inside the box, so the unchecked bit serves.
            typename EuclSet::BitIter(target, y.data()).set();
            // Kept on purpose: the progress line counts cubes but says bytes,
            // with a blank before its end of line.
            if (++cubeCount % 100000 == 0)
                std::cout << "Read " << cubeCount / 100000 << " * " << 100000 << " bytes \n";
        }
    }

    // Whether a '(' follows, with the text before it skipped.
    bool cubeAhead() { return skipToOpening() == '(' && !is.eof(); }

    // Skips everything before the next '(' and puts that '(' back; returns
    // the last character taken.
    char skipToOpening()
    {
        char c = ' ';
        while (c != '(' && !ended("The text before the first cube"))
            in >> c;
        putBack(c);
        return c;
    }

    // Tests the character c after coordinate i (counted from 1) of a cube:
    // true when the cube is complete, false when a ',' leads to the next.
    static bool cubeComplete(char c, int i, int lineNo, const char* when)
    {
        if (c == ')' && i == dim)
            return true;
        if (c == ')' || i == dim)
            throw wrongCount(lineNo, when);
        if (c != ',')
            throw separatorExpected(c, lineNo, when);
        return false;
    }

    static std::runtime_error openingExpected(char c, int lineNo)
    {
        std::string msg;
        msg << "Got '" << c << "' on line " << lineNo << " and '(' expected when reading a cubfile!";
        return std::runtime_error(msg);
    }

    static EmbDimException wrongCount(int lineNo, const char* when)
    {
        std::string msg;
        msg << "Found box of dimension different from " << dim << " on line " << lineNo << " " << when;
        return EmbDimException(msg, dim);
    }

    static std::runtime_error separatorExpected(char c, int lineNo, const char* when)
    {
        std::string msg;
        msg << "Got '" << c << "' on line " << lineNo << " and ',' or ')' expected " << when;
        return std::runtime_error(msg);
    }

    std::istream& is;
    CommentSkippingReader in;
    EuclSet& target;
    BoxCheck checkBox;
    std::streampos entry;
    std::vector<int> sizes, offsets;
    std::int64_t cubeCount = 0;
};

// P_BitSet, dim: those of the set read, as for CubeFileReader.
template <class P_BitSet, int dim>
std::istream& operator>>(std::istream& is, EuclBitSetT<P_BitSet, dim>& set)
{
    CubeFileReader<P_BitSet, dim>(is, set).read();
    return is;
}
