#pragma once
// The tee stream: a file stream ("report.txt") that copies every insertion to
// standard output while `enabled` is set, and writes nothing while it is clear.
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>

class ofstreamcout : public std::ofstream {
public:
    ofstreamcout() = default;
    ofstreamcout(const ofstreamcout&) = delete;
    ofstreamcout& operator=(const ofstreamcout&) = delete;

    bool enabled = false;
};

// The value is formatted once and the same text goes to the file first, then
// to the console, so a value read at the moment of its printing (a
// Stopwatch) shows the same in both copies.
// T: a type with an inserter operator<<(std::ostream&, const T&).
template <typename T>
ofstreamcout& operator<<(ofstreamcout& out, const T& value)
{
    if (!out.enabled)
        return out;
    if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        const std::string_view text = value;
        static_cast<std::ostream&>(out) << text;
        std::cout << text;
    } else {
        std::ostringstream formatted;
        formatted << value;
        const std::string text = formatted.str();
        static_cast<std::ostream&>(out) << text;
        std::cout << text;
    }
    return out;
}

// A manipulator is applied to the console first, then to the file.
inline ofstreamcout& operator<<(ofstreamcout& out, std::ostream& (*manip)(std::ostream&))
{
    if (!out.enabled)
        return out;
    manip(std::cout);
    manip(static_cast<std::ostream&>(out));
    return out;
}

extern ofstreamcout reportOut;
