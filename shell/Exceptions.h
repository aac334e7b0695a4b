#pragma once
// The program's two exception classes and the message builder that composes
// exception texts as one chain of literals and values.
#include <climits>
#include <sstream>
#include <stdexcept>
#include <string>

// The input does not have the embedding dimension being tried, or the engine
// is not available for it; drives the dimension probe.
class EmbDimException : public std::out_of_range {
public:
    static constexpr int unknownDim = INT_MIN;

    explicit EmbDimException(const std::string& msg, int foundDim = unknownDim, const std::string& cause = "")
        : std::out_of_range(msg), foundDim(foundDim), cause(cause)
    {
    }

    // The dimension that the reader found the input to have (declared, or the
    // coordinates of its first cube or cell), unknownDim when it did not get
    // that far. Equal to the dimension tried, the input has that dimension
    // and fails further on: a fault in it, not a mismatch.
    int foundDim;
    // The probe's signal keeps here the message of the reader's exception.
    std::string cause;
};

// An elementary cube of the input is not full-dimensional.
class DimException : public std::out_of_range {
public:
    explicit DimException(const std::string& msg) : std::out_of_range(msg) {}
};

// Appends the ordinary stream text of a value to a string.
// T: a type with an inserter operator<<(std::ostream&, const T&).
template <typename T>
std::string& operator<<(std::string& s, const T& value)
{
    std::ostringstream os;
    os << value;
    s += os.str();
    return s;
}
