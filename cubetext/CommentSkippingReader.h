#pragma once
// A wrapper around an input stream whose character extraction skips
// comments (';', '#' or '%' to the end of the line); every other extraction
// goes to the stream unchanged. A failed extraction stores nothing, as the
// cube-file reader expects of its streams.
#include <istream>
#include <type_traits>

class CommentSkippingReader {
public:
    explicit CommentSkippingReader(std::istream& s) : stream(&s) {}

    std::istream* stream;
};

inline bool isCommentStart(char c) { return c == ';' || c == '#' || c == '%'; }

// The next significant character. At the end of the stream c keeps the last
// raw character taken (the '\n' that closed a comment) or its old value; a
// comment cut by the end of the stream leaves a blank.
inline CommentSkippingReader& operator>>(CommentSkippingReader& in, char& c)
{
    std::istream& is = *in.stream;
    for (;;) {
        char t;
        if (!(is >> t))
            return in;
        c = t;
        if (!isCommentStart(t))
            return in;
        for (;;) {
            const int raw = is.get();
            if (raw == std::istream::traits_type::eof()) {
                c = ' ';
                return in;
            }
            c = static_cast<char>(raw);
            if (raw == '\n')
                break;
        }
    }
}

// Anything else is read by the stream itself; a number that cannot be read
// leaves the old value.
// T: a type with an inserter operator>>(std::istream&, T&).
template <typename T>
CommentSkippingReader& operator>>(CommentSkippingReader& in, T& value)
{
    if constexpr (std::is_arithmetic_v<T>) {
        T read;
        if (*in.stream >> read)
            value = read;
    } else {
        *in.stream >> value;
    }
    return in;
}
