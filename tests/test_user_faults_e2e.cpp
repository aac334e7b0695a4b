// The built program as a new user meets it: exit statuses of every error,
// verbose=1, inFile=, a report.txt named as input or not writable, BMP
// layouts of common tools, and inputs whose declared content is empty.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "bitsets/MemoryGuard.h"
#include "shell/Banner.h"
#include "tests/test_loader_support.h"
#include "tests/test_support.h"

namespace fs = std::filesystem;

namespace {

using loadertest::bmdBytes;
using loadertest::BmpLayout;
using loadertest::bmpPicture;
using testsupport::freshDirectory;
using testsupport::maskTimes;
using testsupport::readFile;
using testsupport::RunResult;
using testsupport::runZorvat;
using testsupport::runZorvatWithin;
using testsupport::writeFile;

// The path is used in two places: the tests read these files themselves and also hand the path to
// runs that work in a directory of their own. It therefore has to resolve from both, as an
// absolute path does.
const std::string data = ZORVAT_TEST_DATA;
const std::string annulus = data + "/engine/annulus.bmp";
const std::string annulusCubes = data + "/engine/annulus8.cub";

// The expected text has T where the program prints times, so it only matches output that went
// through maskTimes. The groups bring their own last newline, and the one added here makes the
// blank line above the closing message.
std::string result(const std::string& groups)
{
    return bannerLine() + "\n\n" + groups + "\nQV homology algorithm finished in T proc secs (T world secs)\n";
}

const std::string circle = result("  H^0 = Z^1\n  H^1 = Z^1\n");
const std::string onlyOneFile = "Only one file can be processed\n";

// The whole console of a failed computation, without a banner. The newline comes on top of any in
// the message, so "... for reading \n" ends in a blank line.
std::string caught(const std::string& message) { return "Caught exception: " + message + "\n"; }

// The brackets keep the borders between arguments visible in a failure trace: "[inFile=my
// annulus.bmp]" is one argument with a blank in it, not two.
std::string argumentsShown(const std::vector<std::string>& arguments)
{
    std::string shown;
    for (const auto& a : arguments)
        shown += "[" + a + "]";
    return shown;
}

// A picture whose bits are not 1 per pixel.
std::string eightBitPicture()
{
    std::string bytes = bmpPicture(BmpLayout::bottomUp, 4, 1, {{0, 0}});
    // Byte 28 is the low byte of the little-endian bits-per-pixel field: 14 bytes of file header
    // plus offset 14 in the info header. The high byte is still 0 from the 1-bit picture, so the
    // field now reads 8.
    bytes[28] = 8;
    return bytes;
}

// One run and all that is expected of it. The console text is compared as a whole, so an extra
// line fails the case too.
struct Case {
    std::vector<std::string> arguments; // "@name" stands for the file name in the working directory
    int status;
    std::string console; // timings masked
};

// One table: each run in a fresh working directory holding the files below,
// with its exit status, its console and the same text in report.txt.
TEST(UserFaults, ExitStatusesAndMessages)
{
    // The second line of parse.cub lacks a comma, so the reader meets '4' where ',' or ')' must
    // follow the 3. The type in unknown.bmd is read as a little-endian number: 'B' is 66 and 'X'
    // is 88, so 88 * 256 + 66 = 22594. In the same way "BD" gives 17474 and "BR" 21058, the two
    // types that the message offers.
    const std::vector<std::pair<std::string, std::string>> files = {
        {"annulus.bmp", readFile(annulus)},
        {"my annulus.bmp", readFile(annulus)},
        {"parse.cub", "(1,2)\n(3 4)\n"},
        {"box_only.cub", "d 2\nb 4"},
        {"empty.txt", ""},
        {"eight_bits.bmp", eightBitPicture()},
        {"unknown.bmd", "BX" + std::string(40, '\0')},
    };
    // Some rows fix which check comes first. Neither a.cub nor b.cub exists, yet the answer is
    // about their number, so files are counted before one is opened. The same name given twice
    // counts as one file, help=input wins over a readable picture, and an empty inFile= acts as if
    // no file was named.
    const std::vector<Case> cases = {
        // Every error that the computation reports ends with status 1.
        {{"missing.cub"}, 1, caught("Unable to open file missing.cub for reading \n")},
        {{"missing.cub", "verbose=0"}, 1, caught("Unable to open file missing.cub for reading \n")},
        {{"missing.cub", "verbose=3"}, 1, caught("Unable to open file missing.cub for reading \n")},
        {{"@parse.cub"},
         1,
         caught("Got '4' on line 2 and ',' or ')' expected when determining the bounding box of a cubfile!")},
        {{data + "/text/list_13d.cub"},
         1,
         caught("QV is incorrect or not available for this dimension.\n"
                "The file has embedding dimension 13; the dimensions 2 to 12 are supported.\n")},
        {{"@box_only.cub"}, 1, caught("An empty set found on input ")},
        {{"@empty.txt"}, 1, caught("cubfile seems to be empty!")},
        {{"@eight_bits.bmp"},
         1,
         caught("This is not a black and white image. Field bits must be one and is: 8 colors\n")},
        {{"@unknown.bmd"},
         1,
         caught("Got file type 22594. Should be 17474 (multidim bitmap) or 21058 (repset multidim bitmap) \n")},
        {{annulusCubes, "engine=XYZ"}, 1, caught("Bad engine: XYZ not known or not supported for this dimension\n")},
        {{"a.cub", "b.cub"}, 1, onlyOneFile},
        // verbose=1 is level 1, not a second file.
        {{"verbose=1"}, 0, bannerLine() + "\n" + helpText("intro")},
        {{"@annulus.bmp", "verbose=1"},
         0,
         bannerLine()
             + "\n\nBetti[0]=1\nBetti[1]=1\nBetti[2]=0\n\n"
               "QV homology algorithm finished in T proc secs (T world secs)\n"},
        {{"verbose=1", "@annulus.bmp"},
         0,
         bannerLine()
             + "\n\nBetti[0]=1\nBetti[1]=1\nBetti[2]=0\n\n"
               "QV homology algorithm finished in T proc secs (T world secs)\n"},
        // inFile= names the file, blanks and all.
        {{"inFile=annulus.bmp"}, 0, circle},
        {{"inFile=my annulus.bmp"}, 0, circle},
        {{"inFile=my"}, 1, caught("Unable to open file my for reading \n")},
        {{"inFile=annulus.bmp", "annulus.bmp"}, 0, circle},
        {{"inFile=annulus.bmp", "@parse.cub"}, 1, onlyOneFile},
        {{"inFile=annulus.bmp", "help=input"}, 0, bannerLine() + "\n" + helpText("input")},
        {{"inFile="}, 0, bannerLine() + "\n" + helpText("intro")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(argumentsShown(c.arguments));
        // A new directory for each case keeps a report.txt left by an earlier run from passing as
        // the report of this one.
        const fs::path work = freshDirectory();
        for (const auto& [name, bytes] : files)
            writeFile(work / name, bytes);
        std::vector<std::string> arguments;
        // Only the leading '@' goes; other arguments, inFile= among them, pass unchanged. An empty
        // argument would be fine as well, since a[0] of an empty std::string is the null
        // character.
        for (const std::string& a : c.arguments)
            arguments.push_back(a[0] == '@' ? a.substr(1) : a);
        const RunResult r = runZorvat(arguments, work);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(maskTimes(r.console), c.console);
        EXPECT_EQ(maskTimes(r.report), c.console);
        // Computation errors belong to the console and the report. Standard error stays empty here
        // even when the status is 1.
        EXPECT_EQ(r.errors, "");
    }
}

TEST(UserFaults, AnUnreadableFileIsAnError)
{
    // Permission bits do not stop root from reading, so the run would succeed and the checks below
    // would fail.
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads a file without read permission";
    const fs::path work = freshDirectory();
    writeFile(work / "locked.cub", "(0,0)\n");
    fs::permissions(work / "locked.cub", fs::perms::none);
    const RunResult r = runZorvat({"locked.cub"}, work);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.console, caught("Unable to open file locked.cub for reading \n"));
}

// ---------------------------------------------------------------- report.txt as input

// Every way of naming report.txt for input leaves it byte for byte as it
// was, writes nothing else, and says why on standard error.
TEST(UserFaults, TheReportIsNeverTheInput)
{
    const std::string cubes = readFile(annulusCubes); // a readable input, so a run would succeed
    // The field named is the file name as the user gave it, without the inFile= prefix; the
    // message has to repeat it in that form.
    struct NamedCase {
        std::vector<std::string> arguments;
        std::string named;
    };
    // The hard link is the hardest case: its path has nothing in common with report.txt and
    // resolves to itself, so comparing names cannot find it, only the identity of the file can.
    // The last rows show that the refusal comes before help and before the check for a second
    // file.
    const std::vector<NamedCase> cases = {
        {{"report.txt"}, "report.txt"},
        {{"./report.txt"}, "./report.txt"},
        {{"sub/../report.txt"}, "sub/../report.txt"},
        {{"link.txt"}, "link.txt"},
        {{"hard.txt"}, "hard.txt"},
        {{"inFile=report.txt"}, "report.txt"},
        {{"report.txt", "verbose=3"}, "report.txt"},
        {{"report.txt", "help=input"}, "report.txt"},
        {{"report.txt", "other.cub"}, "report.txt"},
    };
    for (const NamedCase& c : cases) {
        SCOPED_TRACE(argumentsShown(c.arguments));
        const fs::path work = freshDirectory();
        // The report has to exist before the hard link below can be made to it. The symbolic link
        // holds a relative target, which resolves from the directory of the link.
        writeFile(work / "report.txt", cubes);
        fs::create_directory(work / "sub");
        fs::create_symlink("report.txt", work / "link.txt");
        fs::create_hard_link(work / "report.txt", work / "hard.txt");
        const RunResult r = runZorvat(c.arguments, work);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.console, "");
        EXPECT_EQ(readFile(work / "report.txt"), cubes);
        // The four entries are those made above: report.txt, sub, link.txt and hard.txt. A fifth
        // would be something the run had written.
        EXPECT_EQ(r.files.size(), 4u);
        EXPECT_NE(r.errors.find(c.named), std::string::npos) << r.errors;
        EXPECT_NE(r.errors.find("report.txt"), std::string::npos) << r.errors;
        // The first newline must be the last character. With empty text both sides would be npos
        // and compare equal, so this check relies on the two searches above to rule that out.
        EXPECT_EQ(r.errors.find('\n'), r.errors.size() - 1) << "one line: " << r.errors;
    }
    // Its absolute path names it as well.
    const fs::path work = freshDirectory();
    writeFile(work / "report.txt", cubes);
    const RunResult r = runZorvat({(work / "report.txt").string()}, work);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(readFile(work / "report.txt"), cubes);
}

// Without a report.txt the name still cannot be read: the report that the
// run creates is not an input.
TEST(UserFaults, AReportNamedBeforeItExistsIsRefusedToo)
{
    const RunResult r = runZorvat({"report.txt"});
    EXPECT_EQ(r.status, 1);
    // An empty console tells this refusal from the ordinary failure to open a file, which prints
    // "Caught exception: ..." there and ends with status 1 too.
    EXPECT_EQ(r.console, "");
    EXPECT_NE(r.errors.find("report.txt"), std::string::npos);
}

// A copy of the report's bytes under another name is an ordinary input.
TEST(UserFaults, AnotherFileWithTheReportsBytesIsRead)
{
    const fs::path work = freshDirectory();
    // This old report holds other text than the run will write, so the last check also shows that
    // the run replaces it instead of appending.
    writeFile(work / "report.txt", readFile(annulusCubes));
    writeFile(work / "copy.cub", readFile(annulusCubes));
    const RunResult r = runZorvat({"copy.cub"}, work);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(maskTimes(r.console), circle);
    EXPECT_EQ(maskTimes(r.report), circle);
}

// ---------------------------------------------------------------- report.txt not writable

const std::string notWritten = "report.txt could not be written: ";

TEST(UserFaults, AReadOnlyWorkingDirectoryIsSaidOnceOnStandardError)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes into a read-only directory; the other cases make report.txt unwritable";
    const fs::path work = freshDirectory();
    // Read and execute permission still let the run enter the directory and look up names, but
    // creating report.txt needs write permission and fails with EACCES.
    fs::permissions(work, fs::perms::owner_read | fs::perms::owner_exec);
    const RunResult ok = runZorvat({annulus}, work);
    const RunResult failed = runZorvat({"missing.cub"}, work);
    // Write permission comes back before the checks, because entries of a directory without it
    // cannot be deleted by an ordinary user.
    fs::permissions(work, fs::perms::owner_all);
    EXPECT_EQ(ok.status, 0);
    EXPECT_EQ(maskTimes(ok.console), circle);
    // A lost report leaves status and console as they were: 0 here, while the 1 below comes from
    // the missing input. The reason is taken from strerror, so the test does not depend on one
    // platform's wording.
    EXPECT_EQ(ok.errors, notWritten + std::strerror(EACCES) + "\n");
    EXPECT_EQ(ok.report, "<no file>");
    EXPECT_EQ(failed.status, 1);
    EXPECT_EQ(failed.console, caught("Unable to open file missing.cub for reading \n"));
    EXPECT_EQ(failed.errors, notWritten + std::strerror(EACCES) + "\n");
}

TEST(UserFaults, AReportThatCannotBeOpenedOrWrittenIsSaidOnce)
{
    struct Target {
        const char* name;
        // A plain function pointer is enough, as the lambdas below capture nothing.
        void (*make)(const fs::path&);
        std::string reason;
    };
    // The two targets fail at different moments. A directory cannot be opened for writing, so the
    // system gives EISDIR at once. /dev/full opens normally and refuses the data only when it is
    // written, hence the general reason.
    const std::vector<Target> targets = {
        {"a directory", [](const fs::path& p) { fs::create_directory(p); }, std::strerror(EISDIR)},
        {"a full device", [](const fs::path& p) { fs::create_symlink("/dev/full", p); }, "a write to it failed"},
    };
    for (const Target& t : targets) {
        SCOPED_TRACE(t.name);
        // Not every platform has /dev/full; the directory case still runs without it.
        if (std::string(t.name) == "a full device" && !fs::exists("/dev/full"))
            continue;
        const fs::path work = freshDirectory();
        t.make(work / "report.txt");
        const RunResult ok = runZorvat({annulus}, work);
        EXPECT_EQ(ok.status, 0);
        EXPECT_EQ(maskTimes(ok.console), circle);
        EXPECT_EQ(ok.errors, notWritten + t.reason + "\n");
        // Help goes to the report as well, so it gives the same warning and still ends with status
        // 0.
        const RunResult help = runZorvat({"help=output"}, work);
        EXPECT_EQ(help.status, 0);
        EXPECT_EQ(help.errors, notWritten + t.reason + "\n");
        const RunResult failed = runZorvat({"missing.cub"}, work);
        EXPECT_EQ(failed.status, 1);
        EXPECT_EQ(failed.errors, notWritten + t.reason + "\n");
    }
}

// ---------------------------------------------------------------- BMP layouts

// Two rings and a lone pixel, y counted from the bottom row: three
// components, two holes.
std::vector<std::vector<int>> twoRingsAndADot()
{
    std::vector<std::vector<int>> points;
    // Each ring is the border of a 4 by 4 square, 12 pixels around a 2 by 2 hole. The rings cover
    // columns 1 to 4 and 7 to 10, so two empty columns keep them apart, and the dot at (13, 6)
    // touches neither.
    for (int x0 : {1, 7})
        for (int x = x0; x < x0 + 4; ++x)
            for (int y = 1; y < 5; ++y)
                if (x == x0 || x == x0 + 3 || y == 1 || y == 4)
                    points.push_back({x, y});
    points.push_back({13, 6});
    return points;
}

TEST(UserFaults, TopDownAndCorePicturesHaveTheirHomology)
{
    const std::string rings = result("  H^0 = Z^3\n  H^1 = Z^2\n");
    // Both colour orders must give the same set. With black and white exchanged, the background
    // would count instead: the outside and the two ring interiors are three components, but the
    // outside has three holes, so H^1 would be Z^3 and not Z^2.
    for (BmpLayout layout : {BmpLayout::bottomUp, BmpLayout::topDown, BmpLayout::core})
        for (bool blackFirst : {false, true}) {
            SCOPED_TRACE(std::to_string(int(layout)) + (blackFirst ? " black first" : " white first"));
            const fs::path work = freshDirectory();
            writeFile(work / "rings.bmp", bmpPicture(layout, 15, 8, twoRingsAndADot(), blackFirst));
            const RunResult r = runZorvat({"rings.bmp"}, work);
            EXPECT_EQ(r.status, 0);
            EXPECT_EQ(maskTimes(r.console), rings);
            EXPECT_EQ(r.errors, "");
        }
}

// ---------------------------------------------------------------- empty content

// Declared sizes without content: found empty before any grid is built, so
// a tiny file never needs more than a little memory.
TEST(UserFaults, InputsOfEmptyContentStayWithinLittleMemory)
{
    // 256 MiB, counted in bytes.
    const std::uint64_t limit = std::uint64_t(256) << 20;
    // Apart from the last, each input has one side of zero and others large enough that memory
    // reserved from a single side or from the remaining ones would be huge: 2^14 * 2^14 is already
    // 2^28 positions. In the last no side is zero, and only the absence of cubes makes it empty.
    const std::vector<std::pair<const char*, std::string>> inputs = {
        {"zero-width BMP, 2^29 rows", bmpPicture(BmpLayout::bottomUp, 0, 1 << 29, {})},
        {"zero-width top-down BMP", bmpPicture(BmpLayout::topDown, 0, 1 << 29, {})},
        {"zero-width OS/2 BMP", bmpPicture(BmpLayout::core, 0, 65535, {})},
        {"zero-height BMP, 2^30 columns", bmpPicture(BmpLayout::bottomUp, 1 << 30, 0, {})},
        {"zero-width bmd of cubes", bmdBytes('B', 'D', {0, 1 << 14, 1 << 14}, {})},
        {"zero-width bmd of cells", bmdBytes('B', 'R', {0, 1 << 14, 1 << 14}, {})},
        {"zero-width bmd of cubes in 6 dims", bmdBytes('B', 'D', {0, 64, 64, 64, 64, 64}, {})},
        {"a box of 24000 by 24000 without cubes", "d 2\nb 24000 24000\n"},
    };
    for (const auto& [name, bytes] : inputs) {
        SCOPED_TRACE(name);
        const fs::path work = freshDirectory();
        // One name without an extension serves BMP, bmd and text input alike, so the format has to
        // be found from the content.
        writeFile(work / "input", bytes);
        // Both levels must print the error alone, so the empty set has to be noticed before the
        // more talkative level prints anything.
        for (const char* level : {"verbose=0", "verbose=2"}) {
            const RunResult r = runZorvatWithin(limit, {"input", level}, work);
            EXPECT_EQ(r.status, 1);
            EXPECT_EQ(r.console, caught("An empty set found on input "));
            EXPECT_EQ(r.errors, "");
        }
    }
}

// The limit itself works: a set that does need a large grid fails under it,
// and says what it needs against the limit, before allocating the grid.
// What the process uses already counts against the limit, so a grid that
// the limit alone would take, but not what is left of it (the bits of the
// cubes are held beside it), is refused by the guard too, not by a failed
// allocation.
TEST(UserFaults, TheAddressSpaceLimitBites)
{
    if (!testsupport::addressSpaceCanBeLimited)
        GTEST_SKIP() << "the address sanitizer reserves more than any limit";
    struct LimitCase {
        const char* name;
        std::uint64_t limit;
        std::string input;
        std::string needs, mayUse;
    };
    const std::vector<LimitCase> cases = {
        {"a grid beyond the limit", std::uint64_t(256) << 20, "d 2\nb 24000 24000\n(0,0)\n", "274.8 MiB", "256.0 MiB"},
        {"a grid within the limit, beside 60 MiB of cubes", std::uint64_t(256) << 20, "d 2\nb 20975 24000\n(0,0)\n",
         "240.1 MiB", "256.0 MiB"},
        {"a grid within ulimit -v 3000000, beside 327 MiB of cubes", std::uint64_t(3000000) << 10,
         "(0,0,0) (1400,1400,1400)\n", "2.6 GiB", "2.9 GiB"},
    };
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (physicalMemoryBytes() <= c.limit)
            continue; // the machine's memory is then the smaller, and the limit does not count
        const fs::path work = freshDirectory();
        writeFile(work / "input", c.input);
        const RunResult limited = runZorvatWithin(c.limit, {"input", "verbose=0"}, work);
        EXPECT_EQ(limited.status, 1);
        const std::string start = "Caught exception: The cell grid of this set needs " + c.needs
                                  + "; this process may use " + c.mayUse + ", of which ";
        ASSERT_EQ(limited.console.substr(0, start.size()), start) << limited.console;
        EXPECT_TRUE(
            std::regex_match(limited.console.substr(start.size()), std::regex("[0-9]+\\.[0-9] MiB is in use\n")))
            << limited.console;
        EXPECT_EQ(limited.report, limited.console);
        EXPECT_EQ(limited.errors, "");
    }
}

} // namespace
