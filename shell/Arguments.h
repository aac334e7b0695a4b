#pragma once
// The command line as a map of key=value arguments, and what it asks for.
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using ArgumentMap = std::map<std::string, std::string>;
// The keys whose map entry an argument without '=' made.
using BareArguments = std::set<std::string>;

// Splits each argument at its first '='; an argument without '=' is a bare
// argument: its whole text is the key, "1" the value, and the key is listed
// in `bare`. The first argument that gives a key wins, so key=1 followed by
// a bare key leaves no bare argument.
void parseArguments(int argc, char** argv, ArgumentMap& args, BareArguments& bare);

// The number of bare arguments and the last of them in key order (empty
// when none).
std::pair<int, std::string> findBareArgument(const BareArguments& bare);

// What reading one option made of its value.
struct OptionRead {
    bool found = false; // the key is in the map
    bool taken = false; // a value was extracted and stored
    std::string rest;   // what follows the extracted value, leading white space skipped
};

// Reads the option `key` with the ordinary formatted extraction of its type.
// The variable changes only when the key is present and the extraction
// succeeds, so a bad or missing value keeps the default.
// T: a type with an extractor operator>>(std::istream&, T&).
template <typename T>
OptionRead readOption(const ArgumentMap& args, const std::string& key, T& variable)
{
    OptionRead read;
    const auto it = args.find(key);
    if (it == args.end())
        return read;
    read.found = true;
    std::istringstream in(it->second);
    T value{};
    if (in >> value) {
        variable = value;
        read.taken = true;
        in >> std::ws;
        read.rest.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return read;
}

// What one command line asks for: refusing it ("Only one file can be
// processed"), a help topic, or the computation of one file.
struct CommandLine {
    enum class Action { refuse, help, compute };

    Action action = Action::compute;
    std::string helpTopic; // "intro", "input", "output" or "options" for Action::help
    std::string fileName;  // the file to compute
    std::string engine = "QV";
    int verbose = 2;
    std::vector<std::string> inputNames; // every name given for input, each once
    // One line for each argument, or part of one, that sets nothing or less
    // than it says: an unknown key, a key given again, a value that cannot be
    // read in whole, a help word that is no topic, a level outside 0 to 3.
    std::vector<std::string> warnings;
    // The arguments with '=' other than inFile=..., in order: a file named
    // like one of them is read as an option.
    std::vector<std::string> optionArguments;
};

// The options read and the bare-argument rule applied: one bare argument
// names the file (a bare "help" asks for the topic "options", as help=1
// does), the value of inFile is the whole text after its '=', and two
// different names are refused. Nothing is printed: the warnings are
// collected for main.
CommandLine readCommandLine(int argc, char** argv);
