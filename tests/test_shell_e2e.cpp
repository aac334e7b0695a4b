// The built program run in a fresh working directory: console output,
// "report.txt" and exit status for the help texts, the argument rules and
// the errors that do not depend on a computation.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "shell/Banner.h"
#include "tests/test_support.h"

namespace fs = std::filesystem;

namespace {

using testsupport::freshDirectory;
using testsupport::RunResult;
using testsupport::runZorvat;

// The three help texts below are built from this string during static initialisation, which
// follows the order of definition within a file, so it has to stay above them. Taking it from
// bannerLine() keeps the expectations in step with that function.
const std::string banner = bannerLine() + "\n";

// Expected not only for a request for help but also whenever the arguments name no file to
// compute, as with "verbose=1" alone. The blanks before the line ends count, since the console is
// compared exactly.
const std::string introText = banner
                              + "Basic usage: \n"
                                "      Zorvat filename\n"
                                "Type: \n"
                                "      Zorvat help=xx\n"
                                "where xx may be:  input  or output\n"
                                "to learn about available input/output formats\n";

// Adjacent literals are joined before the additions are evaluated; starting from banner makes each
// + an addition on std::string.
const std::string inputText = banner
                              + "Zorvat accepts files in the following formats\n"
                                "   bmp - two dimensional bitmaps in the standard BMP bitmap format\n"
                                "   bmd - multidimensional bitmaps in the bmd format\n"
                                "   cub/txt - various text formats\n"
                              + detailsLine;

// The two blanks after "with" and the one after "computation time" are part of the expected
// output.
const std::string outputText = banner
                               + "The amount of information provided may be controlled with  \n\n"
                                 "   verbose=n\n\n"
                                 "where n means the following output\n"
                                 "   0 - only Betti numbers\n"
                                 "   1 - Betti numbers and computation time \n"
                                 "   2 - Betti and torsion numbers (default)\n"
                                 "   3 - Betti and torsion numbers with some details of the computation process\n"
                               + detailsLine;

// A refusal of the arguments, not a caught exception: it has no "Caught exception: " prefix and
// ends in a single newline.
const std::string onlyOneFile = "Only one file can be processed\n";

// No dimension from 2 to 12 reads this file.
const std::string cubes13 = std::string(ZORVAT_TEST_DATA) + "/text/list_13d.cub";

// The argument is the engine name the message should show: "QV" when none could be read, otherwise
// the first word given, so "engine= AB cd" gives "AB".
std::string noDimension(const std::string& engine)
{
    return "Caught exception: " + engine
           + " is incorrect or not available for this dimension.\n"
             "The file has embedding dimension 13; the dimensions 2 to 12 are supported.\n\n";
}

// The name is inserted as the program received it. An empty name leaves two blanks between "file"
// and "for", which is what the "help=Input" case expects.
std::string missingFileReport(const std::string& name)
{
    return "Caught exception: Unable to open file " + name + " for reading \n\n";
}

// For runs that write a report and warn of nothing. A run with warnings fails the last check, so
// ArgumentRules makes the other two itself and compares standard error with its own text.
void expectSameReport(const RunResult& r)
{
    // Compared with the console rather than the expected text, so a failure here means that the
    // two copies differ, whatever they say.
    EXPECT_EQ(r.report, r.console);
    EXPECT_EQ(r.files, std::vector<std::string>{"report.txt"});
    EXPECT_EQ(r.errors, "");
}

TEST(EndToEnd, HelpTexts)
{
    struct Case {
        std::vector<std::string> arguments;
        std::string text;
    };
    // The first case passes an empty argument list. The bare word "help" must give the same text
    // as "help=intro".
    const std::vector<Case> cases = {
        {{}, introText},       {{"help=intro"}, introText}, {{"help=input"}, inputText}, {{"help=output"}, outputText},
        {{"help"}, introText},
    };
    for (const auto& c : cases) {
        // The empty list is tested first because arguments[0] on it would be undefined.
        SCOPED_TRACE(c.arguments.empty() ? std::string("no arguments") : c.arguments[0]);
        const RunResult r = runZorvat(c.arguments);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.console, c.text);
        expectSameReport(r);
    }
}

// Neither file exists, yet the message is about their number: the arguments are refused before an
// input is missed.
TEST(EndToEnd, TwoBareArgumentsAreRefused)
{
    const RunResult r = runZorvat({"first.txt", "second.txt"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.console, onlyOneFile);
    expectSameReport(r);
}

// What a run shows, with its exit status: 0 for a help text or a result,
// 1 for a refusal or a reported error.
struct Outcome {
    std::string text;
    int status;

    static Outcome shows(const std::string& text) { return {text, 0}; }
    static Outcome fails(const std::string& text) { return {text, 1}; }
    // For a run that tries to open a file that does not exist; the message shows which name the
    // program took from its arguments.
    static Outcome reads(const std::string& name) { return {missingFileReport(name), 1}; }
};

// The warnings of arguments that set nothing, on standard error only.
std::string unknownOption(const std::string& argument, const std::string& key)
{
    // The key is the part of the argument before the first '=', passed separately: "a=b=c" goes
    // with "a", and "=x" with the empty key, shown as "".
    return "Warning: " + argument + " ignored: no option is named \"" + key
           + "\" (the options are inFile, engine, help and verbose)\n";
}

std::string givenBefore(const std::string& argument, const std::string& key)
{
    // Names the later argument, the one that lost: for "help=output" followed by "help=input" it
    // is "help=input", and the output text is shown.
    return "Warning: " + argument + " ignored: " + key + " was given before, and the first one counts\n";
}

std::string noTopic(const std::string& argument)
{
    return "Warning: " + argument + " ignored: the topics are intro, input and output\n";
}

TEST(EndToEnd, ArgumentRules)
{
    struct Case {
        std::vector<std::string> arguments;
        Outcome outcome;
        // Cases that leave this out still have standard error checked, against the empty string.
        std::string errors = ""; // the warnings on standard error
    };
    // The file of 13 coordinates serves as a probe: its message proves that the file was taken as
    // input and also names the engine in force. Giving the same name twice, bare or through
    // inFile, counts as one file, while two different names are refused. After a bare file name
    // the word "help" counts as a second name.
    const std::vector<Case> cases = {
        // The map: split at the first '=', first occurrence wins, exact keys.
        {{"a=b=c"}, Outcome::shows(introText), unknownOption("a=b=c", "a")},
        {{"=x"}, Outcome::shows(introText), unknownOption("=x", "")},
        {{"x="}, Outcome::shows(introText), unknownOption("x=", "x")},
        {{"help=output", "help=input"}, Outcome::shows(outputText), givenBefore("help=input", "help")},
        {{"help=input output"},
         Outcome::shows(inputText),
         "Warning: help=input output: the text \"output\" after the topic is ignored\n"},
        {{"help="}, Outcome::shows(introText), "Warning: help= ignored: no topic can be read from it\n"},
        {{"Help=input"}, Outcome::shows(introText), unknownOption("Help=input", "Help")},
        // inFile names the file to compute, unless a help topic is asked for.
        {{"inFile=" + cubes13}, Outcome::fails(noDimension("QV"))},
        {{"inFile="}, Outcome::shows(introText)},
        {{"inFile=" + cubes13, "help=intro"}, Outcome::shows(introText)},
        {{"help", "inFile=" + cubes13}, Outcome::shows(introText)},
        {{"help=1"}, Outcome::shows(introText)},
        {{"help=1", "inFile=" + cubes13}, Outcome::shows(introText)},
        // A help word that is no topic starts the computation on inFile.
        {{"inFile=" + cubes13, "help=word"}, Outcome::fails(noDimension("QV")), noTopic("help=word")},
        {{"help=Input"}, Outcome::reads(""), noTopic("help=Input")},
        // Bare arguments: one names the file, two are refused.
        {{cubes13}, Outcome::fails(noDimension("QV"))},
        {{cubes13, cubes13}, Outcome::fails(noDimension("QV"))},
        {{cubes13, "inFile=" + cubes13}, Outcome::fails(noDimension("QV"))},
        {{cubes13, "inFile=other.txt"}, Outcome::fails(onlyOneFile)},
        {{"inFile=other.txt", cubes13}, Outcome::fails(onlyOneFile)},
        {{"help=input", cubes13}, Outcome::shows(inputText)},
        {{cubes13, "help"}, Outcome::fails(onlyOneFile)},
        // key=1 is an option like any other, never a bare argument.
        {{cubes13, "verbose=1"}, Outcome::fails(noDimension("QV"))},
        {{cubes13, "Verbose=1"}, Outcome::fails(noDimension("QV")), unknownOption("Verbose=1", "Verbose")},
        {{"verbose=1"}, Outcome::shows(introText)},
        {{"x=1"}, Outcome::shows(introText), unknownOption("x=1", "x")},
        {{"inFile=1"}, Outcome::reads("1")},
        {{cubes13, "Verbose=3"}, Outcome::fails(noDimension("QV")), unknownOption("Verbose=3", "Verbose")},
        // Errors show at every verbose level.
        {{cubes13, "verbose=0"}, Outcome::fails(noDimension("QV"))},
        {{cubes13, "verbose=-1"},
         Outcome::fails(noDimension("QV")),
         "Warning: verbose=-1: the levels are 0 to 3; it prints as level 2\n"},
        {{cubes13, "verbose=abc"},
         Outcome::fails(noDimension("QV")),
         "Warning: verbose=abc ignored: no level can be read from it; the level stays 2\n"},
        // The engine name: first word, default QV, named in the final message.
        {{cubes13, "engine=XYZ"}, Outcome::fails(noDimension("XYZ"))},
        {{cubes13, "engine= AB cd"},
         Outcome::fails(noDimension("AB")),
         "Warning: engine= AB cd: the text \"cd\" after the engine name is ignored\n"},
        {{cubes13, "engine="},
         Outcome::fails(noDimension("QV")),
         "Warning: engine= ignored: no engine name can be read from it; the engine stays QV\n"},
        {{cubes13, "Engine=XYZ"}, Outcome::fails(noDimension("QV")), unknownOption("Engine=XYZ", "Engine")},
    };
    for (const auto& c : cases) {
        std::string shown;
        // The brackets keep arguments with blanks readable: "[help=input output]" is one argument,
        // not two.
        for (const auto& a : c.arguments)
            shown += "[" + a + "]";
        SCOPED_TRACE(shown);
        const RunResult r = runZorvat(c.arguments);
        EXPECT_EQ(r.status, c.outcome.status);
        EXPECT_EQ(r.console, c.outcome.text);
        EXPECT_EQ(r.report, r.console);
        EXPECT_EQ(r.files, std::vector<std::string>{"report.txt"});
        // Together with the equality of report and console above, this shows that warnings reach
        // neither of those two.
        EXPECT_EQ(r.errors, c.errors);
    }
}

TEST(EndToEnd, AMissingInputFileIsReported)
{
    const RunResult r = runZorvat({"no-such-file.txt"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.console, missingFileReport("no-such-file.txt"));
    expectSameReport(r);
}

// The engine name is looked at only once a dimension has read the file. The 13-dimensional file
// with the same option ends in the other message, because no dimension gets that far.
TEST(EndToEnd, AnUnknownEngineIsReportedByTheFirstDimensionThatReadsTheFile)
{
    // A circle of eight squares, read in dimension 2 once the loader exists.
    const std::string circle = std::string(ZORVAT_TEST_DATA) + "/engine/annulus8.cub";
    const RunResult r = runZorvat({circle, "engine=XYZ"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.console, "Caught exception: Bad engine: XYZ not known or not supported for this dimension\n\n");
    expectSameReport(r);
}

TEST(EndToEnd, AnOlderReportIsTruncated)
{
    const fs::path work = freshDirectory();
    // The temporary stream is closed at the end of this statement, so the old text is on disk
    // before the program starts. If the program appended or overwrote without truncating, leftover
    // x's would make the report differ from the console.
    std::ofstream(work / "report.txt") << std::string(5000, 'x') << "\n";
    const RunResult r = runZorvat({"help=input"}, work);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.console, inputText);
    expectSameReport(r);
}

// Standard error says once why there is no report; the console and the exit
// status stay those of a run with a report.
TEST(EndToEnd, AReportThatCannotBeCreatedChangesNothingOnTheConsole)
{
    struct Case {
        std::vector<std::string> arguments;
        std::string text;
        int status;
    };
    // One case for each way a run ends here: usage, a help topic, refused arguments and a reported
    // error.
    const std::vector<Case> cases = {
        {{}, introText, 0},
        {{"help=output"}, outputText, 0},
        {{"a", "b"}, onlyOneFile, 1},
        {{cubes13}, noDimension("QV"), 1},
    };
    for (const auto& c : cases) {
        // substr stops at the end of a shorter text, such as the 31 characters of onlyOneFile.
        SCOPED_TRACE(c.text.substr(0, 40));
        const fs::path work = freshDirectory();
        // A directory of that name makes opening the report for writing fail with EISDIR whatever
        // the user's rights, which a read-only file would not do for root.
        fs::create_directory(work / "report.txt");
        const RunResult r = runZorvat(c.arguments, work);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.console, c.text);
        // The reason is taken from strerror, so the expectation does not depend on the wording of
        // the C library.
        EXPECT_EQ(r.errors, std::string("report.txt could not be written: ") + std::strerror(EISDIR) + "\n");
        EXPECT_EQ(r.report, "<no file>");
        // The obstacle must survive: the program may neither replace the directory nor put
        // anything into it.
        EXPECT_TRUE(fs::is_directory(work / "report.txt"));
        EXPECT_TRUE(fs::is_empty(work / "report.txt"));
    }
}

} // namespace
