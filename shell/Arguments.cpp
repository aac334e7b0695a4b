/*
 * Turns argv into a CommandLine: what to do, on which file, with which option values and warnings.
 * parseArguments first splits the arguments into a key map and a set of bare ones; readCommandLine
 * then reads the options from the map without the bare keys. The warnings about keys walk argv
 * again, because the map no longer shows repeated ones. The action is decided last, from the file
 * name, the help topic and the number of bare arguments.
 */
#include "shell/Arguments.h"

#include <algorithm>
#include <map>

// Splits at the first '=' only, so inFile=a=b gives the value a=b. insert() keeps the first value
// of a key.
void parseArguments(int argc, char** argv, ArgumentMap& args, BareArguments& bare)
{
    for (int i = 1; i < argc; ++i) {
        const std::string s = argv[i];
        const std::string::size_type eq = s.find('=');
        if (eq == std::string::npos) {
            // A bare argument counts only if its key is new: the same file name twice is one, and
            // help after help=intro is none.
            if (args.insert({s, "1"}).second)
                bare.insert(s);
        } else {
            args.insert({s.substr(0, eq), s.substr(eq + 1)});
        }
    }
}

// The name is the last in the set's order, which identifies the argument only when the count is 1.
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

bool isOptionKey(const std::string& key)
{
    return key == "inFile" || key == "engine" || key == "help" || key == "verbose";
}

std::string warning(const std::string& argument, const std::string& why) { return "Warning: " + argument + " " + why; }

// In argument order: a key given again by another argument (the first one
// counts, as in the map) and a key that is no option. Every argument with
// '=' but inFile=... is listed in `optionArguments`.
void warnAboutKeys(int argc, char** argv, std::vector<std::string>& warnings, std::vector<std::string>& optionArguments)
{
    // Holds the whole first argument of each key, to tell an exact repeat from a conflicting one.
    // For a bare argument the key is the argument itself.
    std::map<std::string, std::string> firstArgument;
    for (int i = 1; i < argc; ++i) {
        const std::string s = argv[i];
        const std::string::size_type eq = s.find('=');
        const std::string key = s.substr(0, eq);
        if (eq != std::string::npos && key != "inFile")
            optionArguments.push_back(s);
        const auto first = firstArgument.insert({key, s});
        // With verbose=1 verbose=2 the second is reported; an unknown key is reported at its first
        // use only.
        if (!first.second) {
            // The same argument twice changes nothing.
            if (first.first->second != s)
                warnings.push_back(warning(s, "ignored: " + key + " was given before, and the first one counts"));
        } else if (eq != std::string::npos && !isOptionKey(key)) {
            warnings.push_back(warning(s, "ignored: no option is named \"" + key
                                              + "\" (the options are inFile, engine, help and verbose)"));
        }
    }
}

// A value read in part or not at all; `what` names what the value holds.
void warnAboutValue(const ArgumentMap& options, const std::string& key, const OptionRead& read, const std::string& what,
                    const std::string& whatStays, std::vector<std::string>& warnings)
{
    // Must come before options.at(), which throws for an absent key.
    if (!read.found)
        return;
    const std::string argument = key + "=" + options.at(key);
    if (!read.taken)
        warnings.push_back(warning(argument, "ignored: no " + what + " can be read from it" + whatStays));
    else if (!read.rest.empty())
        warnings.push_back(warning(argument + ":", "the text \"" + read.rest + "\" after the " + what + " is ignored"));
}

} // namespace

CommandLine readCommandLine(int argc, char** argv)
{
    ArgumentMap args;
    BareArguments bare;
    parseArguments(argc, argv, args, bare);

    // A bare argument names a file (or asks for help), never an option's value.
    ArgumentMap options = args;
    // Otherwise a file named verbose would be read as verbose=1, the value parseArguments stores
    // for it.
    for (const std::string& key : bare)
        options.erase(key);

    CommandLine cl;
    // A file name may hold blanks: the value is taken whole.
    const auto inFile = options.find("inFile");
    if (inFile != options.end())
        cl.fileName = inFile->second;
    warnAboutKeys(argc, argv, cl.warnings, cl.optionArguments);
    warnAboutValue(options, "engine", readOption(options, "engine", cl.engine), "engine name", "; the engine stays QV",
                   cl.warnings);
    const OptionRead help = readOption(options, "help", cl.helpTopic);
    warnAboutValue(options, "help", help, "topic", "", cl.warnings);
    // help=1 stands for the options topic, and is mapped before the topic check, which would warn
    // about it.
    if (cl.helpTopic == "1")
        cl.helpTopic = "options";
    else if (help.taken && !isHelpTopic(cl.helpTopic))
        cl.warnings.push_back(warning("help=" + options.at("help"), "ignored: the topics are intro, input and output"));
    const OptionRead verbose = readOption(options, "verbose", cl.verbose);
    warnAboutValue(options, "verbose", verbose, "level", "; the level stays 2", cl.warnings);
    // Adds a warning only; cl.verbose keeps the number given.
    if (verbose.taken && (cl.verbose < 0 || cl.verbose > 3))
        cl.warnings.push_back(
            warning("verbose=" + options.at("verbose") + ":",
                    std::string("the levels are 0 to 3; it prints as level ") + (cl.verbose < 0 ? "2" : "3")));

    // Filled before the refusals below, so a refused command line still carries its input names.
    for (const std::string& key : bare)
        if (key != "help")
            cl.inputNames.push_back(key);
    // A file given both bare and as inFile is listed once.
    if (!cl.fileName.empty()
        && std::find(cl.inputNames.begin(), cl.inputNames.end(), cl.fileName) == cl.inputNames.end())
        cl.inputNames.push_back(cl.fileName);

    const std::pair<int, std::string> found = findBareArgument(bare);
    // The word help counts too, so help with a bare file name is refused.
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
    // A known help topic wins over a file name; with an unknown one the action is compute.
    cl.action = isHelpTopic(cl.helpTopic) ? CommandLine::Action::help : CommandLine::Action::compute;
    return cl;
}
