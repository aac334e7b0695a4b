#pragma once
// The tee stream: a file stream ("report.txt") that copies every insertion to
// standard output while `enabled` is set, and writes nothing while it is clear.
#include <fstream>
#include <iostream>

class ofstreamcout : public std::ofstream {
public:
    ofstreamcout() = default;
    ofstreamcout(const ofstreamcout&) = delete;
    ofstreamcout& operator=(const ofstreamcout&) = delete;

    bool enabled = false;
};

// The value goes to the file first, then to the console.
// T: a type with an inserter operator<<(std::ostream&, const T&).
template <typename T>
ofstreamcout& operator<<(ofstreamcout& out, const T& value)
{
    if (!out.enabled)
        return out;
    static_cast<std::ostream&>(out) << value;
    std::cout << value;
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
