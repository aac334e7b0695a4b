#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>

#include "shell/Arguments.h"
#include "shell/Banner.h"
#include "shell/Computation.h"
#include "shell/Handlers.h"
#include "shell/ReportFile.h"
#include "shell/UnexpectedHandler.h"
#include "shell/ofstreamcout.h"

namespace {

[[noreturn]] void printHelp(const std::string& topic)
{
    reportOut << bannerLine() << std::endl << helpText(topic);
    std::exit(0);
}

// Opening the report truncates it, so an input that is the report itself is
// refused before anything is opened.
[[noreturn]] void refuseReportAsInput(const std::string& name)
{
    std::cerr << "The input file " << name << " is the report file " << reportFileName
              << ", which every run overwrites: nothing done" << std::endl;
    std::exit(1);
}

}  // namespace

int main(int argc, char** argv)
{
    setUnexpectedHandler(onUnexpected);
    std::set_terminate(onTerminate);

    const CommandLine cl = readCommandLine(argc, argv);
    for (const std::string& name : cl.inputNames)
        if (isReportFile(name))
            refuseReportAsInput(name);

    openReport();
    if (cl.action == CommandLine::Action::refuse) {
        reportOut << "Only one file can be processed\n";
        std::exit(1);
    }
    if (cl.action == CommandLine::Action::help)
        printHelp(cl.helpTopic == "options" ? "intro" : cl.helpTopic);  // a bare "help": the intro serves

    // A file that did not exist a moment ago may be the report just created.
    if (isReportFile(cl.fileName))
        refuseReportAsInput(cl.fileName);
    return runComputation(cl.fileName, cl.engine, cl.verbose);
}
