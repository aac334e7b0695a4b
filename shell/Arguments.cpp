#include "shell/Arguments.h"

#include <algorithm>

void parseArguments(int argc, char** argv, ArgumentMap& args, BareArguments& bare)
{
    for (int i = 1; i < argc; ++i) {
        const std::string s = argv[i];
        const std::string::size_type eq = s.find('=');
        if (eq == std::string::npos) {
            if (args.insert({s, "1"}).second)
                bare.insert(s);
        } else {
            args.insert({s.substr(0, eq), s.substr(eq + 1)});
        }
    }
}

std::pair<int, std::string> findBareArgument(const BareArguments& bare)
{
    if (bare.empty())
        return {0, std::string()};
    return {static_cast<int>(bare.size()), *bare.rbegin()};
}

namespace {

bool isHelpTopic(const std::string& topic)
{
    return topic == "intro" || topic == "input" || topic == "output" || topic == "options";
}

}  // namespace

CommandLine readCommandLine(int argc, char** argv)
{
    ArgumentMap args;
    BareArguments bare;
    parseArguments(argc, argv, args, bare);

    // A bare argument names a file (or asks for help), never an option's value.
    ArgumentMap options = args;
    for (const std::string& key : bare)
        options.erase(key);

    CommandLine cl;
    // A file name may hold blanks: the value is taken whole.
    const auto inFile = options.find("inFile");
    if (inFile != options.end())
        cl.fileName = inFile->second;
    readOption(options, "engine", cl.engine);
    readOption(options, "help", cl.helpTopic);
    readOption(options, "verbose", cl.verbose);
    if (cl.helpTopic == "1")
        cl.helpTopic = "options";

    for (const std::string& key : bare)
        if (key != "help")
            cl.inputNames.push_back(key);
    if (!cl.fileName.empty() && std::find(cl.inputNames.begin(), cl.inputNames.end(), cl.fileName) == cl.inputNames.end())
        cl.inputNames.push_back(cl.fileName);

    const std::pair<int, std::string> found = findBareArgument(bare);
    if (found.first >= 2) {
        cl.action = CommandLine::Action::refuse;
        return cl;
    }
    if (found.first == 1) {
        if (found.second == "help") {
            cl.helpTopic = "options";
        } else if (!cl.fileName.empty() && cl.fileName != found.second) {
            cl.action = CommandLine::Action::refuse;
            return cl;
        } else {
            cl.fileName = found.second;
        }
    } else if (cl.helpTopic.empty() && cl.fileName.empty()) {
        cl.helpTopic = "intro";
    }
    cl.action = isHelpTopic(cl.helpTopic) ? CommandLine::Action::help : CommandLine::Action::compute;
    return cl;
}
