/*
 * Looks after the file behind reportOut from the check of the input names to the last flush. An
 * existing input has to pass isReportFile before openReport, which truncates the report;
 * finishReport then runs at exit. Two flags carry the outcome of the opening to the later calls.
 */
#include "shell/ReportFile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <system_error>

#include "shell/ofstreamcout.h"

const char* const reportFileName = "report.txt";

namespace {

bool reportOpened = false;
bool reportCreated = false;

void sayNotWritten(const char* reason)
{
    std::cerr << reportFileName << " could not be written: " << reason << std::endl;
}

} // namespace

bool isReportFile(const std::string& name)
{
    std::error_code ec;
    return std::filesystem::equivalent(name, reportFileName, ec) && !ec;
}

void openReport()
{
    std::error_code ec;
    // symlink_status does not follow links, so a dangling link counts as existing and is not
    // removed by discardCreatedReport.
    const bool existed = std::filesystem::exists(std::filesystem::symlink_status(reportFileName, ec));
    // Otherwise an error left by an earlier call could be given as the reason.
    errno = 0;
    reportOut.open(reportFileName, std::ios::out | std::ios::trunc);
    reportOpened = reportOut.is_open();
    reportCreated = reportOpened && !existed;
    if (!reportOpened)
        sayNotWritten(errno != 0 ? std::strerror(errno) : "it could not be opened");
    reportOut.enabled = true;
    // Static destructors would close the file too late to report a failure.
    static const bool registered = std::atexit(finishReport) == 0;
    (void)registered;
}

void discardCreatedReport()
{
    reportOut.close();
    // Cleared so that finishReport has nothing to check at exit.
    reportOpened = false;
    if (reportCreated) {
        std::error_code ec;
        std::filesystem::remove(reportFileName, ec);
    }
}

void finishReport()
{
    if (!reportOpened)
        return;
    reportOpened = false;
    reportOut.flush();
    // The failing write is long past, so its errno is not known here.
    if (!reportOut)
        sayNotWritten("a write to it failed");
}
