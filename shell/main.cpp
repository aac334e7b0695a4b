#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

#include "shell/Arguments.h"
#include "shell/Banner.h"
#include "shell/Computation.h"
#include "shell/ConsoleOutput.h"
#include "shell/Handlers.h"
#include "shell/ReportFile.h"
#include "shell/UnexpectedHandler.h"
#include "shell/ofstreamcout.h"

namespace {

[[noreturn]] void printHelp(const std::string& topic, int status)
{
    reportOut << bannerLine() << std::endl << helpText(topic);
    std::exit(finishConsole(status));
}

// When nothing is computed, an argument with '=' that names a file was most
// likely meant as the input: says so on standard error for each one, and
// tells whether there was any.
bool sayFilesReadAsOptions(const std::vector<std::string>& optionArguments)
{
    bool any = false;
    for (const std::string& argument : optionArguments) {
        std::error_code ec;
        if (!std::filesystem::exists(argument, ec))
            continue;
        std::cerr << argument
                  << " names a file, but an argument with '=' is read as an option: give the file as inFile="
                  << argument << std::endl;
        any = true;
    }
    return any;
}

// Opening the report truncates it, so an input that is the report itself is
// refused before anything is opened.
[[noreturn]] void refuseReportAsInput(const std::string& name)
{
    std::cerr << "The input file " << name << " is the report file " << reportFileName
              << ", which every run overwrites: nothing done" << std::endl;
    std::exit(1);
}

} // namespace

int main(int argc, char** argv)
{
    setUnexpectedHandler(onUnexpected);
    std::set_terminate(onTerminate);
    watchConsole();

    const CommandLine cl = readCommandLine(argc, argv);
    for (const std::string& warning : cl.warnings)
        std::cerr << warning << std::endl;
    for (const std::string& name : cl.inputNames)
        if (isReportFile(name))
            refuseReportAsInput(name);
    const bool fileReadAsOption =
        cl.action != CommandLine::Action::compute && sayFilesReadAsOptions(cl.optionArguments);

    openReport();
    if (cl.action == CommandLine::Action::refuse) {
        reportOut << "Only one file can be processed\n";
        std::exit(finishConsole(1));
    }
    if (cl.action == CommandLine::Action::help)
        printHelp(cl.helpTopic == "options" ? "intro" : cl.helpTopic, // a bare "help": the intro serves
                  fileReadAsOption ? 1 : 0);

    // A file that did not exist a moment ago may be the report just created,
    // which then goes again.
    if (isReportFile(cl.fileName)) {
        discardCreatedReport();
        refuseReportAsInput(cl.fileName);
    }
    return finishConsole(runComputation(cl.fileName, cl.engine, cl.verbose));
}
