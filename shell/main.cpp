#include <cstdlib>
#include <exception>
#include <string>

#include "shell/Arguments.h"
#include "shell/Banner.h"
#include "shell/Computation.h"
#include "shell/Handlers.h"
#include "shell/UnexpectedHandler.h"
#include "shell/ofstreamcout.h"

namespace {

[[noreturn]] void printHelp(const std::string& topic)
{
    reportOut << bannerLine() << std::endl << helpText(topic);
    std::exit(0);
}

}  // namespace

int main(int argc, char** argv)
{
    setUnexpectedHandler(onUnexpected);
    std::set_terminate(onTerminate);

    reportOut.open("report.txt", std::ios::out | std::ios::trunc);
    reportOut.enabled = true;

    ArgumentMap args;
    parseArguments(argc, argv, args);
    std::string fileName;
    std::string engine = "QV";
    std::string helpTopic;
    int verbose = 2;
    readOption(args, "inFile", fileName);
    readOption(args, "engine", engine);
    readOption(args, "help", helpTopic);
    readOption(args, "verbose", verbose);

    const std::pair<int, std::string> bare = findBareArgument("1", args);
    if (bare.first >= 2) {
        reportOut << "Only one file can be processed\n";
        std::exit(1);
    }
    if (bare.first == 1) {
        if (bare.second == "help")
            helpTopic = "options";
        else
            fileName = bare.second;
    } else if (helpTopic.empty()) {
        helpTopic = "intro";
    }

    if (helpTopic == "intro" || helpTopic == "input" || helpTopic == "output")
        printHelp(helpTopic);
    if (helpTopic == "options")  // a bare "help": the intro serves
        printHelp("intro");

    runComputation(fileName, engine, verbose);
    return 0;
}
