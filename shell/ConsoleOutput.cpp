#include "shell/ConsoleOutput.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <streambuf>

namespace {

// Passes everything on to the buffer it wraps, which keeps its own
// buffering, and remembers the reason of the first write that failed: by
// the end of the run errno tells nothing about it any more. Without a
// buffer to wrap every write fails with EBADF.
class WatchedBuffer : public std::streambuf {
public:
    explicit WatchedBuffer(std::streambuf* inner) : inner(inner) {}

    bool failed() const { return failure; }
    int reason() const { return failureErrno; }

protected:
    int_type overflow(int_type c) override
    {
        if (traits_type::eq_int_type(c, traits_type::eof()))
            return sync() == 0 ? traits_type::not_eof(c) : traits_type::eof();
        if (!inner)
            return closed();
        errno = 0;
        const int_type written = inner->sputc(traits_type::to_char_type(c));
        if (traits_type::eq_int_type(written, traits_type::eof()))
            noteFailure();
        return written;
    }

    std::streamsize xsputn(const char* text, std::streamsize count) override
    {
        if (!inner) {
            closed();
            return 0;
        }
        errno = 0;
        const std::streamsize written = inner->sputn(text, count);
        if (written != count)
            noteFailure();
        return written;
    }

    int sync() override
    {
        if (!inner)
            return failure ? -1 : 0;
        errno = 0;
        const int result = inner->pubsync();
        if (result != 0)
            noteFailure();
        return result;
    }

private:
    int_type closed()
    {
        errno = EBADF;
        noteFailure();
        return traits_type::eof();
    }

    void noteFailure()
    {
        if (failure)
            return;
        failure = true;
        failureErrno = errno;
    }

    std::streambuf* inner;
    bool failure = false;
    int failureErrno = 0;
};

// Never destroyed: std::cout is flushed once more after the static
// destructors have run.
WatchedBuffer* watched = nullptr;

} // namespace

void watchConsole()
{
    if (watched)
        return;
    // Started with standard output closed, the process would get descriptor 1
    // for the next file it opens, report.txt, and the console's text would
    // land in it: nothing is passed on then.
    const bool closed = fcntl(STDOUT_FILENO, F_GETFD) == -1 && errno == EBADF;
    watched = new WatchedBuffer(closed ? nullptr : std::cout.rdbuf());
    std::cout.rdbuf(watched);
}

int finishConsole(int status)
{
    if (!watched)
        return status;
    watched->pubsync();
    if (!watched->failed() && std::cout)
        return status;
    const int reason = watched->failed() && watched->reason() != 0 ? watched->reason() : EIO;
    std::cerr << "standard output could not be written: " << std::strerror(reason) << std::endl;
    return 1;
}
