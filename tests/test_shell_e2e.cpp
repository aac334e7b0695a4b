// The built program run in a fresh working directory: console output,
// "report.txt" and exit status for the help texts, the argument rules and
// the errors that do not depend on a computation.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "shell/Banner.h"
#include "tests/test_shell_support.h"

namespace fs = std::filesystem;

namespace {

using shelltest::readFile;

struct RunResult {
    int status = -1;
    std::string console;
    std::string stderrText;
    std::string report;             // "<no file>" when report.txt is not a regular file
    std::vector<std::string> files; // what the working directory holds afterwards
};

// A working directory of its own per run; the caller may put things into it.
fs::path freshDirectory()
{
    const fs::path dir = shelltest::freshDirectory();
    fs::create_directory(dir / "work");
    return dir;
}

RunResult runZorvat(const std::vector<std::string>& arguments, const fs::path& base)
{
    const fs::path work = base / "work";
    const std::string outPath = (base / "stdout.txt").string();
    const std::string errPath = (base / "stderr.txt").string();

    std::vector<std::string> storage = {ZORVAT_BINARY};
    storage.insert(storage.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& a : storage)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    const pid_t pid = fork();
    if (pid == 0) {
        const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0 || chdir(work.c_str()) != 0)
            _exit(126);
        execv(argv[0], argv.data());
        _exit(127);
    }
    RunResult r;
    int raw = 0;
    if (pid > 0 && waitpid(pid, &raw, 0) == pid && WIFEXITED(raw))
        r.status = WEXITSTATUS(raw);
    r.console = readFile(outPath);
    r.stderrText = readFile(errPath);
    r.report = fs::is_regular_file(work / "report.txt") ? readFile(work / "report.txt") : "<no file>";
    for (const auto& entry : fs::directory_iterator(work))
        r.files.push_back(entry.path().filename().string());
    return r;
}

RunResult runZorvat(const std::vector<std::string>& arguments)
{
    return runZorvat(arguments, freshDirectory());
}

const std::string banner = bannerLine() + "\n";

const std::string introText = banner +
                              "Basic usage: \n"
                              "      Zorvat filename\n"
                              "Type: \n"
                              "      Zorvat help=xx\n"
                              "where xx may be:  input  or output\n"
                              "to learn about available input/output formats\n";

const std::string inputText = banner +
                              "Zorvat accepts files in the following formats\n"
                              "   bmp - two dimensional bitmaps in the standard BMP bitmap format\n"
                              "   bmd - multidimensional bitmaps in the bmd format\n"
                              "   cub/txt - various text formats\n" +
                              detailsLine;

const std::string outputText = banner +
                               "The amount of information provided may be controlled with  \n\n"
                               "   verbose=n\n\n"
                               "where n means the following output\n"
                               "   0 - only Betti numbers\n"
                               "   1 - Betti numbers and computation time \n"
                               "   2 - Betti and torsion numbers (default)\n"
                               "   3 - Betti and torsion numbers with some details of the computation process\n" +
                               detailsLine;

const std::string onlyOneFile = "Only one file can be processed\n";

// No dimension from 2 to 12 reads this file, with the stand-in loader or the real one.
const std::string cubes13 = std::string(ZORVAT_TEST_DATA) + "/shell/cubes13.txt";

std::string noDimension(const std::string& engine)
{
    return "Caught exception: " + engine + " is incorrect or not available for this dimension.\n\n";
}

// A file that cannot be opened: the real loader names it, the stand-in
// loader rejects every dimension instead.
bool isMissingFileReport(const std::string& console, const std::string& name)
{
    return console == "Caught exception: Unable to open file " + name + " for reading \n\n" ||
           console == noDimension("QV");
}

void expectSameReport(const RunResult& r)
{
    EXPECT_EQ(r.report, r.console);
    EXPECT_EQ(r.files, std::vector<std::string>{"report.txt"});
    EXPECT_EQ(r.stderrText, "");
}

TEST(EndToEnd, HelpTexts)
{
    struct Case {
        std::vector<std::string> arguments;
        std::string text;
    };
    const std::vector<Case> cases = {
        {{}, introText},
        {{"help=intro"}, introText},
        {{"help=input"}, inputText},
        {{"help=output"}, outputText},
        {{"help"}, introText},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.empty() ? std::string("no arguments") : c.arguments[0]);
        const RunResult r = runZorvat(c.arguments);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.console, c.text);
        expectSameReport(r);
    }
}

TEST(EndToEnd, TwoBareArgumentsAreRefused)
{
    const RunResult r = runZorvat({"first.txt", "second.txt"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.console, onlyOneFile);
    expectSameReport(r);
}

// What a run shows: a text with its status, or an attempt to read a file
// that does not exist.
struct Outcome {
    std::string text;
    int status;
    bool readsMissingFile;  // the text is then one of the two missing-file reports
    std::string missingFile;

    static Outcome shows(const std::string& text, int status = 0) { return {text, status, false, ""}; }
    static Outcome reads(const std::string& name) { return {"", 0, true, name}; }
};

TEST(EndToEnd, ArgumentRules)
{
    struct Case {
        std::vector<std::string> arguments;
        Outcome outcome;
    };
    const std::vector<Case> cases = {
        // The map: split at the first '=', first occurrence wins, exact keys.
        {{"a=b=c"}, Outcome::shows(introText)},
        {{"=x"}, Outcome::shows(introText)},
        {{"x="}, Outcome::shows(introText)},
        {{"help=output", "help=input"}, Outcome::shows(outputText)},
        {{"help=input output"}, Outcome::shows(inputText)},
        {{"help="}, Outcome::shows(introText)},
        {{"Help=input"}, Outcome::shows(introText)},
        // No bare argument: inFile alone shows the intro.
        {{"inFile=" + cubes13}, Outcome::shows(introText)},
        {{"inFile=" + cubes13, "help=intro"}, Outcome::shows(introText)},
        {{"help", "inFile=" + cubes13}, Outcome::shows(introText)},
        {{"help=1"}, Outcome::shows(introText)},
        // A help word that is no topic starts the computation on inFile.
        {{"inFile=" + cubes13, "help=word"}, Outcome::shows(noDimension("QV"))},
        {{"help=Input"}, Outcome::reads("")},
        // Bare arguments: one names the file, two are refused.
        {{cubes13}, Outcome::shows(noDimension("QV"))},
        {{cubes13, cubes13}, Outcome::shows(noDimension("QV"))},
        {{cubes13, "inFile=other.txt"}, Outcome::shows(noDimension("QV"))},
        {{"help=input", cubes13}, Outcome::shows(inputText)},
        {{cubes13, "verbose=1"}, Outcome::shows(onlyOneFile, 1)},
        {{cubes13, "help"}, Outcome::shows(onlyOneFile, 1)},
        {{cubes13, "Verbose=1"}, Outcome::shows(onlyOneFile, 1)},
        {{"verbose=1"}, Outcome::reads("verbose")},
        {{"x=1"}, Outcome::reads("x")},
        {{cubes13, "Verbose=3"}, Outcome::shows(noDimension("QV"))},
        // Errors show at every verbose level.
        {{cubes13, "verbose=0"}, Outcome::shows(noDimension("QV"))},
        {{cubes13, "verbose=-1"}, Outcome::shows(noDimension("QV"))},
        {{cubes13, "verbose=abc"}, Outcome::shows(noDimension("QV"))},
        // The engine name: first word, default QV, named in the final message.
        {{cubes13, "engine=XYZ"}, Outcome::shows(noDimension("XYZ"))},
        {{cubes13, "engine= AB cd"}, Outcome::shows(noDimension("AB"))},
        {{cubes13, "engine="}, Outcome::shows(noDimension("QV"))},
        {{cubes13, "Engine=XYZ"}, Outcome::shows(noDimension("QV"))},
    };
    for (const auto& c : cases) {
        std::string shown;
        for (const auto& a : c.arguments)
            shown += "[" + a + "]";
        SCOPED_TRACE(shown);
        const RunResult r = runZorvat(c.arguments);
        EXPECT_EQ(r.status, c.outcome.status);
        if (c.outcome.readsMissingFile)
            EXPECT_TRUE(isMissingFileReport(r.console, c.outcome.missingFile)) << r.console;
        else
            EXPECT_EQ(r.console, c.outcome.text);
        expectSameReport(r);
    }
}

TEST(EndToEnd, AMissingInputFileIsReported)
{
    const RunResult r = runZorvat({"no-such-file.txt"});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(isMissingFileReport(r.console, "no-such-file.txt")) << r.console;
    expectSameReport(r);
}

TEST(EndToEnd, AnUnknownEngineIsReportedByTheFirstDimensionThatReadsTheFile)
{
    // A circle of eight squares, read in dimension 2 once the loader exists.
    const std::string circle = std::string(ZORVAT_TEST_DATA) + "/shell/circle2d.txt";
    const RunResult r = runZorvat({circle, "engine=XYZ"});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.console == "Caught exception: Bad engine: XYZ not known or not supported for this dimension\n\n" ||
                r.console == noDimension("XYZ"))
        << r.console;
    expectSameReport(r);
}

TEST(EndToEnd, AnOlderReportIsTruncated)
{
    const fs::path base = freshDirectory();
    std::ofstream(base / "work" / "report.txt") << std::string(5000, 'x') << "\n";
    const RunResult r = runZorvat({"help=input"}, base);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.console, inputText);
    expectSameReport(r);
}

TEST(EndToEnd, AReportThatCannotBeCreatedChangesNothingOnTheConsole)
{
    struct Case {
        std::vector<std::string> arguments;
        std::string text;
        int status;
    };
    const std::vector<Case> cases = {
        {{}, introText, 0},
        {{"help=output"}, outputText, 0},
        {{"a", "b"}, onlyOneFile, 1},
        {{cubes13}, noDimension("QV"), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        const fs::path base = freshDirectory();
        fs::create_directory(base / "work" / "report.txt");
        const RunResult r = runZorvat(c.arguments, base);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.console, c.text);
        EXPECT_EQ(r.stderrText, "");
        EXPECT_EQ(r.report, "<no file>");
        EXPECT_TRUE(fs::is_directory(base / "work" / "report.txt"));
        EXPECT_TRUE(fs::is_empty(base / "work" / "report.txt"));
    }
}

}  // namespace
