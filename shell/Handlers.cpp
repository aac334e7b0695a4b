#include "shell/Handlers.h"

#include <cstdlib>

#include "shell/ConsoleOutput.h"
#include "shell/ofstreamcout.h"

namespace {
[[noreturn]] void reportAndExit(const char* text)
{
    if (reportOut.enabled)
        reportOut << text << std::endl;
    std::exit(finishConsole(1)); // runs the static destructors, so "report.txt" is flushed
}
} // namespace

void onUnexpected() { reportAndExit("unexpected exception thrown"); }

void onTerminate() { reportAndExit("terminate() called"); }
