#pragma once
// The command line as a map of key=value arguments.
#include <map>
#include <sstream>
#include <string>
#include <utility>

using ArgumentMap = std::map<std::string, std::string>;

// Splits each argument at its first '='; a bare argument gets the value "1".
// The first argument that gives a key wins.
void parseArguments(int argc, char** argv, ArgumentMap& args);

// The number of entries whose value is `value`, and the last such key in
// key order (empty when none).
std::pair<int, std::string> findBareArgument(const std::string& value, const ArgumentMap& args);

// Reads the option `key` with the ordinary formatted extraction of its type.
// The variable changes only when the key is present and the extraction
// succeeds, so a bad or missing value keeps the default.
// T: a type with an extractor operator>>(std::istream&, T&).
template <typename T>
void readOption(const ArgumentMap& args, const std::string& key, T& variable)
{
    const auto it = args.find(key);
    if (it == args.end())
        return;
    std::istringstream in(it->second);
    T value{};
    if (in >> value)
        variable = value;
}
