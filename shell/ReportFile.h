#pragma once
// "report.txt": opening it for reportOut, telling whether a file named for
// input is that very file, and saying once on standard error when it cannot
// be written.
#include <string>

extern const char* const reportFileName; // "report.txt"

// True when `name` and "report.txt" in the working directory are one file
// (same device and inode: also through another path, a symbolic or a hard
// link). A name that does not exist is not the report.
bool isReportFile(const std::string& name);

// Opens reportOut on "report.txt" (truncated) and switches its output on.
// When the file cannot be opened, standard error says so with the reason
// and the output goes to the console only.
void openReport();

// Closes the report and removes it when this run's openReport created it,
// for a run that turns out to write nothing.
void discardCreatedReport();

// Flushes the report; when writing it failed after a good open, standard
// error says so. Runs at every exit once openReport has been called.
void finishReport();
