#include <cstdlib>
#include <exception>
#include <string>

#include "shell/Arguments.h"
#include "shell/Banner.h"
#include "shell/DimensionProbe.h"
#include "shell/Exceptions.h"
#include "shell/Handlers.h"
#include "shell/UnexpectedHandler.h"
#include "shell/ofstreamcout.h"

namespace {

// Tries the dimensions 2 to 12 in turn until one reads the file.
void probeDimensions(const std::string& fileName, const std::string& engine, int verbose)
{
    EngineRegistry registry;
    const char* name = fileName.c_str();
    for (int embDim = minEmbDim; embDim <= maxEmbDim; ++embDim) {
        try {
            runHomologyOfDim(registry, embDim, name, engine, verbose);
            return;
        } catch (EmbDimException& e) {
            if (std::string(e.what()) != "Incorrect embDim")
                throw;
        }
    }
    std::string msg;
    msg << engine << " is incorrect or not available for this dimension.\n";
    throw EmbDimException(msg);
}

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

    try {
        probeDimensions(fileName, engine, verbose);
    } catch (std::exception& e) {
        reportOut.enabled = true;
        reportOut << "Caught exception: " << e.what() << std::endl;
    } catch (std::string& s) {
        reportOut.enabled = true;
        reportOut << "Caught exception: " << s << std::endl;
    } catch (const char* s) {
        reportOut.enabled = true;
        reportOut << "Caught exception: " << s << std::endl;
    } catch (...) {
        reportOut.enabled = true;
        reportOut << "Caught an unknown exception: " << std::endl;
    }
    return 0;
}
