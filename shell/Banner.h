#pragma once
// The banner line and the help texts.
#include <string>

extern const char* const programName;    // "Zorvat"
extern const char* const programVersion; // "0.9"
extern const char* const authorshipNotice;
extern const char* const detailsLine; // ends in a line break

// "Zorvat 0.9 " followed by the authorship notice.
std::string bannerLine();

// The text of a help topic ("intro", "input" or "output"); empty for others.
std::string helpText(const std::string& topic);
