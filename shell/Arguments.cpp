#include "shell/Arguments.h"

void parseArguments(int argc, char** argv, ArgumentMap& args)
{
    for (int i = 1; i < argc; ++i) {
        const std::string s = argv[i];
        const std::string::size_type eq = s.find('=');
        if (eq == std::string::npos)
            args.insert({s, "1"});
        else
            args.insert({s.substr(0, eq), s.substr(eq + 1)});
    }
}

std::pair<int, std::string> findBareArgument(const std::string& value, const ArgumentMap& args)
{
    std::pair<int, std::string> found(0, std::string());
    for (const auto& entry : args) {
        if (entry.second == value) {
            ++found.first;
            found.second = entry.first;
        }
    }
    return found;
}
