#pragma once
// Standard output watched for a write that fails (a full disk, /dev/full),
// so that a run whose output is lost does not end as a success.

// Puts the watch on std::cout; called once, before anything is printed.
void watchConsole();

// Flushes standard output. When a write to it has failed, says so on
// standard error, with the reason, and returns 1; otherwise returns status.
int finishConsole(int status);
