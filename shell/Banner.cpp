/*
 * Holds the program's name, version and notices as constants and assembles the banner line and the
 * help texts from them. Nothing is printed here: the strings are returned, and the callers insert
 * them into reportOut.
 */
#include "shell/Banner.h"

const char* const programName = "Zorvat";
const char* const programVersion = "0.9"; // CMakeLists.txt reads the project version from this line
const char* const authorshipNotice = "(c) the Zorvat authors";
const char* const detailsLine = "   see README.md of the Zorvat sources for details\n";

std::string bannerLine() { return std::string(programName) + " " + programVersion + " " + authorshipNotice; }

// Topics are matched exactly, so "options" falls through to the empty string; main therefore
// replaces it by "intro" first.
std::string helpText(const std::string& topic)
{
    // A std::string rather than a pointer, because + cannot join a literal with a const char*.
    const std::string name = programName;
    if (topic == "intro")
        return "Basic usage: \n"
               "      "
               + name
               + " filename\n"
                 "Type: \n"
                 "      "
               + name
               + " help=xx\n"
                 "where xx may be:  input  or output\n"
                 "to learn about available input/output formats\n";
    if (topic == "input")
        return name
               + " accepts files in the following formats\n"
                 "   bmp - two dimensional bitmaps in the standard BMP bitmap format\n"
                 "   bmd - multidimensional bitmaps in the bmd format\n"
                 "   cub/txt - various text formats\n"
               + detailsLine;
    // This text does not contain name, so the literals themselves must become a std::string before
    // detailsLine can be appended.
    if (topic == "output")
        return std::string("The amount of information provided may be controlled with  \n\n"
                           "   verbose=n\n\n"
                           "where n means the following output\n"
                           "   0 - only Betti numbers\n"
                           "   1 - Betti numbers and computation time \n"
                           "   2 - Betti and torsion numbers (default)\n"
                           "   3 - Betti and torsion numbers with some details of the computation process\n")
               + detailsLine;
    return std::string();
}
