/*
 * Keeps one process-wide handler and runs it before terminating.
 */
#include "shell/UnexpectedHandler.h"

#include <exception>

namespace {
UnexpectedHandler installedHandler = nullptr;
}

UnexpectedHandler setUnexpectedHandler(UnexpectedHandler handler)
{
    UnexpectedHandler previous = installedHandler;
    installedHandler = handler;
    return previous;
}

void callUnexpectedHandler()
{
    if (installedHandler)
        installedHandler();
    // Reached also when the handler returns, which keeps the [[noreturn]] promise.
    std::terminate();
}
