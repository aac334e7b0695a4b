// The built program given what a user mistypes or mistakes for a file:
// options that set nothing, a help topic that does not exist, the progress
// line of a long list of cubes, a file named like an option, inputs that are not
// regular files (a pipe, a device, a directory), a BMP cut inside its header,
// report.txt named as input before it exists, and a console that cannot be
// written. Each run with its exit status, console, standard error and
// report.txt.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "shell/Banner.h"
#include "tests/test_support.h"

namespace fs = std::filesystem;

namespace {

using testsupport::freshDirectory;
using testsupport::maskTimes;
using testsupport::readFile;
using testsupport::RunResult;
using testsupport::runZorvat;
using testsupport::writeFile;

const std::string data = ZORVAT_TEST_DATA;

// No run may hang: a refusal comes before the input is opened, and a run
// that blocks or reads for ever is ended after this many seconds.
constexpr unsigned timeLimit = 20;

const std::string circle = bannerLine()
                           + "\n\n  H^0 = Z^1\n  H^1 = Z^1\n\n"
                             "QV homology algorithm finished in T proc secs (T world secs)\n";
const std::string circleAtLevel0 = "\n1 1 0 \n";
const std::string intro = bannerLine() + "\n" + helpText("intro");
const std::string inputHelp = bannerLine() + "\n" + helpText("input");

std::string caught(const std::string& message) { return "Caught exception: " + message + "\n"; }

std::string notRegular(const std::string& name, const std::string& kind)
{
    return caught("The input " + name + " is " + kind + ", not a regular file: only a regular file can be read");
}

std::string unknownOption(const std::string& argument, const std::string& key)
{
    return "Warning: " + argument + " ignored: no option is named \"" + key
           + "\" (the options are inFile, engine, help and verbose)\n";
}

std::string readAsOption(const std::string& argument)
{
    return argument
           + " names a file, but an argument with '=' is read as an option: give the file as inFile=" + argument + "\n";
}

std::string reportRefused(const std::string& name)
{
    return "The input file " + name + " is the report file report.txt, which every run overwrites: nothing done\n";
}

// 100,000 cubes of a 400 by 250 block in the list form, written once: the
// reader prints one progress line for them.
const fs::path& manyCubes()
{
    static const fs::path path = [] {
        const fs::path made = freshDirectory() / "many.cub";
        std::string cubes;
        for (int k = 0; k < 100000; ++k)
            cubes += "(" + std::to_string(k % 400) + "," + std::to_string(k / 400) + ")\n";
        writeFile(made, cubes);
        return made;
    }();
    return path;
}

// The working directory of every case.
void makeFiles(const fs::path& work)
{
    const std::string picture = readFile(data + "/engine/annulus.bmp");
    writeFile(work / "annulus.bmp", picture);
    writeFile(work / "thr=0.5.bmp", picture);
    writeFile(work / "verbose=0.bmp", picture);
    writeFile(work / "cut.bmp", "BM");
    writeFile(work / "cut_info.bmp", picture.substr(0, 30));
    ASSERT_EQ(mkfifo((work / "fifo").c_str(), 0600), 0);
    fs::create_directory(work / "dir");
    fs::create_directory_symlink("dir", work / "dir link");
    fs::create_symlink("/dev/zero", work / "zero link");
    fs::create_symlink("annulus.bmp", work / "circle link.bmp");
    fs::create_hard_link(manyCubes(), work / "many.cub");
}

const std::vector<std::string> madeFiles = {"annulus.bmp", "circle link.bmp", "cut.bmp",  "cut_info.bmp",
                                            "dir",         "dir link",        "fifo",     "many.cub",
                                            "thr=0.5.bmp", "verbose=0.bmp",   "zero link"};

struct Case {
    std::vector<std::string> arguments;
    int status;
    std::string console;                              // timings masked
    std::string errors;                               // standard error
    std::optional<std::string> report = std::nullopt; // "<no file>" when none; unset: the console's text
};

std::string argumentsShown(const std::vector<std::string>& arguments)
{
    std::string shown;
    for (const auto& a : arguments)
        shown += "[" + a + "]";
    return shown;
}

TEST(ShellFaults, ExitStatusConsoleErrorsAndReport)
{
    const std::vector<Case> cases = {
        // Options that set nothing are named on standard error, one line each;
        // the console and the report are those of the run without them.
        {{"annulus.bmp", "verbos=0"}, 0, circle, unknownOption("verbos=0", "verbos")},
        {{"annulus.bmp", "Verbose=0"}, 0, circle, unknownOption("Verbose=0", "Verbose")},
        {{"annulus.bmp", "foo=bar"}, 0, circle, unknownOption("foo=bar", "foo")},
        {{"annulus.bmp", "verbose=abc"},
         0,
         circle,
         "Warning: verbose=abc ignored: no level can be read from it; the level stays 2\n"},
        {{"annulus.bmp", "verbose="},
         0,
         circle,
         "Warning: verbose= ignored: no level can be read from it; the level stays 2\n"},
        {{"annulus.bmp", "verbose=99999999999"},
         0,
         circle,
         "Warning: verbose=99999999999 ignored: no level can be read from it; the level stays 2\n"},
        {{"annulus.bmp", "verbose=-1"},
         0,
         circle,
         "Warning: verbose=-1: the levels are 0 to 3; it prints as level 2\n"},
        {{"annulus.bmp", "verbose=0x"},
         0,
         circleAtLevel0,
         "Warning: verbose=0x: the text \"x\" after the level is ignored\n"},
        {{"annulus.bmp", "engine="},
         0,
         circle,
         "Warning: engine= ignored: no engine name can be read from it; the engine stays QV\n"},
        {{"annulus.bmp", "help=word"},
         0,
         circle,
         "Warning: help=word ignored: the topics are intro, input and output\n"},
        // A topic that does not exist starts the computation, on the file of
        // inFile, so without a file it is not the usage of no topic at all.
        {{"inFile=annulus.bmp", "help=word"},
         0,
         circle,
         "Warning: help=word ignored: the topics are intro, input and output\n"},
        {{"help=word"},
         1,
         caught("Unable to open file  for reading \n"),
         "Warning: help=word ignored: the topics are intro, input and output\n"},
        // The reader's progress line goes to the console alone, at every level.
        {{"many.cub", "verbose=0"}, 0, "Read 1 * 100000 bytes \n\n1 0 \n", "", "\n1 0 \n"},
        {{"many.cub"},
         0,
         "Read 1 * 100000 bytes \n" + bannerLine()
             + "\n\n  H^0 = Z^1\n\nQV homology algorithm finished in T proc secs (T world secs)\n",
         "",
         bannerLine() + "\n\n  H^0 = Z^1\n\nQV homology algorithm finished in T proc secs (T world secs)\n"},
        // A key given twice: the first one counts, the other is named.
        {{"annulus.bmp", "verbose=0", "verbose=1"},
         0,
         circleAtLevel0,
         "Warning: verbose=1 ignored: verbose was given before, and the first one counts\n"},
        {{"annulus.bmp", "verbose=0", "verbose=0"}, 0, circleAtLevel0, ""},
        {{"annulus.bmp", "verbos=0", "Verbose=0", "verbose=0"},
         0,
         circleAtLevel0,
         unknownOption("verbos=0", "verbos") + unknownOption("Verbose=0", "Verbose")},
        // A file named like an option is not computed: the run fails and says
        // how to name it, the help text or usage unchanged.
        {{"thr=0.5.bmp"}, 1, intro, unknownOption("thr=0.5.bmp", "thr") + readAsOption("thr=0.5.bmp")},
        {{"help=input", "thr=0.5.bmp"},
         1,
         inputHelp,
         unknownOption("thr=0.5.bmp", "thr") + readAsOption("thr=0.5.bmp")},
        {{"verbose=0.bmp"},
         1,
         intro,
         "Warning: verbose=0.bmp: the text \".bmp\" after the level is ignored\n" + readAsOption("verbose=0.bmp")},
        {{"a.bmp", "b.bmp", "thr=0.5.bmp"},
         1,
         "Only one file can be processed\n",
         unknownOption("thr=0.5.bmp", "thr") + readAsOption("thr=0.5.bmp")},
        {{"inFile=thr=0.5.bmp", "verbose=0"}, 0, circleAtLevel0, ""},
        {{"annulus.bmp", "thr=0.5.bmp"}, 0, circle, unknownOption("thr=0.5.bmp", "thr")},
        {{"nothere=1"}, 0, intro, unknownOption("nothere=1", "nothere")},
        {{}, 0, intro, ""},
        {{"help=input"}, 0, inputHelp, ""},
        // Only a regular file is read, links followed; anything else is refused
        // before it is opened, so a pipe without a writer cannot block the run.
        {{"fifo"}, 1, notRegular("fifo", "a pipe"), ""},
        {{"inFile=fifo", "verbose=0"}, 1, notRegular("fifo", "a pipe"), ""},
        {{"/dev/stdin"}, 1, notRegular("/dev/stdin", "a character device"), ""}, // the runner's is /dev/null
        {{"/dev/zero"}, 1, notRegular("/dev/zero", "a character device"), ""},
        {{"zero link", "verbose=3"}, 1, notRegular("zero link", "a character device"), ""},
        {{"dir"}, 1, notRegular("dir", "a directory"), ""},
        {{"dir link"}, 1, notRegular("dir link", "a directory"), ""},
        {{"circle link.bmp"}, 0, circle, ""},
        {{"missing.bmp"}, 1, caught("Unable to open file missing.bmp for reading \n"), ""},
        // A BMP too short for its header is cut short, not of 0 bits per pixel.
        {{"cut.bmp"},
         1,
         caught("Bitmap file cut.bmp is truncated: its header declares 62 bytes, the file holds 2\n"),
         ""},
        {{"cut_info.bmp"},
         1,
         caught("Bitmap file cut_info.bmp is truncated: its header declares 62 bytes, the file holds 30\n"),
         ""},
        // report.txt named before it exists: refused, and no report is left.
        {{"./report.txt"}, 1, "", reportRefused("./report.txt"), "<no file>"},
        {{"dir/../report.txt"}, 1, "", reportRefused("dir/../report.txt"), "<no file>"},
        {{"inFile=./report.txt", "verbose=0"}, 1, "", reportRefused("./report.txt"), "<no file>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(argumentsShown(c.arguments));
        const fs::path work = freshDirectory();
        makeFiles(work);
        const RunResult r = runZorvat(c.arguments, work, timeLimit);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(maskTimes(r.console), c.console);
        EXPECT_EQ(r.errors, c.errors);
        EXPECT_EQ(maskTimes(r.report), c.report.value_or(c.console));
        if (!c.report) {
            EXPECT_EQ(r.report, r.console) << "the same timings in both copies";
        }
        std::vector<std::string> files = r.files;
        std::sort(files.begin(), files.end());
        std::vector<std::string> expected = madeFiles;
        if (c.report.value_or("") != "<no file>")
            expected.insert(std::lower_bound(expected.begin(), expected.end(), "report.txt"), "report.txt");
        EXPECT_EQ(files, expected);
    }
}

// A console that cannot be written fails the run. Each run once with its
// console in a file, then onto /dev/full and with standard output closed:
// report.txt is the same in all three, and standard error has one line more
// when something was to be printed; the status is then 1. A run that prints
// nothing on the console (report.txt refused as input) is not affected.
TEST(ShellFaults, AConsoleThatCannotBeWrittenFailsTheRun)
{
    struct ConsoleCase {
        std::vector<std::string> arguments;
        int status; // of the run whose console is a file
        bool printsToConsole;
    };
    const std::vector<ConsoleCase> cases = {
        {{"annulus.bmp"}, 0, true},
        {{"annulus.bmp", "verbose=0"}, 0, true},
        {{"annulus.bmp", "verbose=1"}, 0, true},
        {{"annulus.bmp", "verbose=3"}, 0, true},
        {{"many.cub", "verbose=0"}, 0, true}, // a progress line, on the console alone
        {{"annulus.bmp", "foo=bar"}, 0, true},
        {{}, 0, true},
        {{"help=input"}, 0, true},
        {{"help=output", "thr=0.5.bmp"}, 1, true},
        {{"missing.bmp"}, 1, true},
        {{"help=word"}, 1, true},
        {{"cut.bmp", "verbose=0"}, 1, true},
        {{"a.bmp", "b.bmp"}, 1, true},
        {{"./report.txt"}, 1, false},
    };
    using Kind = testsupport::ConsoleTarget::Kind;
    const std::vector<std::pair<testsupport::ConsoleTarget, std::string>> targets = {
        {{Kind::path, "/dev/full"}, "No space left on device"},
        {{Kind::closed, ""}, "Bad file descriptor"},
    };
    auto prepared = [&] {
        const fs::path work = freshDirectory();
        makeFiles(work);
        return work;
    };
    for (const ConsoleCase& c : cases) {
        SCOPED_TRACE(argumentsShown(c.arguments));
        const RunResult written = runZorvat(c.arguments, prepared(), timeLimit);
        ASSERT_EQ(written.status, c.status);
        ASSERT_EQ(written.console.empty(), !c.printsToConsole);
        for (const auto& [target, reason] : targets) {
            SCOPED_TRACE(reason);
            const RunResult lost = testsupport::runZorvatInto(target, c.arguments, prepared(), timeLimit);
            EXPECT_EQ(lost.status, 1);
            EXPECT_EQ(maskTimes(lost.report), maskTimes(written.report));
            EXPECT_EQ(lost.errors,
                      written.errors
                          + (c.printsToConsole ? "standard output could not be written: " + reason + "\n" : ""));
            EXPECT_EQ(lost.files, written.files);
        }
    }
}

// Every timing line reads the same on the console and in report.txt, at
// every stage of a run at level 3 that takes some milliseconds.
TEST(ShellFaults, TimingsAreTheSameInBothCopies)
{
    std::mt19937 random(18);
    std::vector<std::vector<int>> points;
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 400; ++x)
            if (random() % 2 == 0)
                points.push_back({x, y});
    const fs::path work = freshDirectory();
    writeFile(work / "noise.bmp", testsupport::bmpBytes(400, 400, points));
    for (int run = 0; run < 10; ++run) {
        const RunResult r = runZorvat({"noise.bmp", "verbose=3"}, work, timeLimit);
        ASSERT_EQ(r.status, 0);
        ASSERT_NE(r.console.find("Reduced in "), std::string::npos);
        EXPECT_EQ(r.report, r.console) << "run " << run;
    }
}

} // namespace
