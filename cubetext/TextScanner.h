#pragma once
// The character and number extractions of the set, cube and cell notations,
// read straight from the stream's buffer: each acts on the stream's state
// exactly as the formatted extraction it stands for (`is >> c` for a char,
// `is >> v` for an int, blanks skipped first, the classic "C" locale), but
// touches no sentry or locale facet, so a character costs an inline buffer
// step and the buffer's virtual refill runs once per buffer. The stream is
// not flushed through tie(): the readers read files and string streams.
//
// Also the one scan of a factor, "[a" or "(a", an optional ",b" and the
// closer, that both factor readers share; they keep their own messages.
#include <climits>
#include <cstdint>
#include <ios>
#include <istream>
#include <streambuf>

class TextScanner {
public:
    explicit TextScanner(std::istream& s) : is(s), buf(s.rdbuf()) {}

    // As `is >> c`.
    bool nextChar(char& c)
    {
        const int ch = skipBlanks();
        if (ch == eof)
            return false;
        buf->sbumpc();
        c = static_cast<char>(ch);
        return true;
    }

    // As `is >> v` for an int: an optional sign and decimal digits; no digit,
    // or a value outside the int range, fails.
    bool nextInt(int& v)
    {
        int ch = skipBlanks();
        if (ch == eof)
            return false;
        const bool negative = ch == '-';
        if (ch == '-' || ch == '+')
            ch = buf->snextc();
        std::int64_t value = 0;
        bool digits = false, inRange = true;
        while (ch >= '0' && ch <= '9') {
            digits = true;
            value = value * 10 + (ch - '0');
            if (value > std::int64_t(INT_MAX) + 1) {
                inRange = false;
                value = std::int64_t(INT_MAX) + 1;
            }
            ch = buf->snextc();
        }
        if (ch == eof)
            is.setstate(std::ios_base::eofbit);
        if (negative)
            value = -value;
        if (!digits || !inRange || value > INT_MAX || value < INT_MIN) {
            is.setstate(std::ios_base::failbit);
            return false;
        }
        v = static_cast<int>(value);
        return true;
    }

    void putBack(char c) { is.putback(c); }
    bool good() const { return is.good(); }

private:
    static constexpr int eof = std::char_traits<char>::eof();

    static bool isBlank(int ch) { return ch == ' ' || (ch >= '\t' && ch <= '\r'); }

    // The first character that is not a blank, left in the buffer; at the
    // end of the input (or on a stream that is not good) the stream fails,
    // as the sentry of a formatted extraction makes it.
    int skipBlanks()
    {
        if (!is.good()) {
            is.setstate(std::ios_base::failbit);
            return eof;
        }
        int ch = buf->sgetc();
        while (ch != eof && isBlank(ch))
            ch = buf->snextc();
        if (ch == eof)
            is.setstate(std::ios_base::eofbit | std::ios_base::failbit);
        return ch;
    }

    std::istream& is;
    std::streambuf* buf;
};

// One factor as the text gives it, up to the point where the factor readers
// check their numbers.
struct FactorText {
    enum class Step { opener, separator, second, done };

    char opener = 0;
    int a = 0;
    int b = 0;
    bool comma = false;

    // Reads the opener (one of the two given characters), a, then ',' or ']'
    // and, after ',', b; b is a when ']' closes the factor at once. Returns
    // the step that failed, or done.
    Step scanHead(TextScanner& in, char open1, char open2)
    {
        if (!in.nextChar(opener) || (opener != open1 && opener != open2))
            return Step::opener;
        char c = 0;
        if (!in.nextInt(a) || !in.nextChar(c) || (c != ',' && c != ']'))
            return Step::separator;
        comma = c == ',';
        if (!comma) {
            b = a;
            return Step::done;
        }
        return in.nextInt(b) ? Step::done : Step::second;
    }

    // b is a or a + 1.
    bool elementary() const { return b == a || std::int64_t{b} == std::int64_t{a} + 1; }

    // After a comma: the closer, one of the two given characters.
    static bool scanCloser(TextScanner& in, char close1, char close2)
    {
        char c = 0;
        return in.nextChar(c) && (c == close1 || c == close2);
    }
};

// The factor type of the product notation of an element type (an interval
// of a cube, a one-dimensional cell of a cell); specialised with each factor.
template <class ESET>
struct ProductFactor;
