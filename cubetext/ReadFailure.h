#pragma once
// The failure of the text readers of factors. libstdc++ appends
// ": iostream error" to the text of a std::ios_base::failure, but these
// messages reach the user, so what() returns the message exactly; callers
// still catch it as std::ios_base::failure.
#include <ios>
#include <string>

class ReadFailure : public std::ios_base::failure {
public:
    explicit ReadFailure(const std::string& msg) : std::ios_base::failure(msg), message(msg) {}
    const char* what() const noexcept override { return message.c_str(); }

private:
    std::string message;
};
