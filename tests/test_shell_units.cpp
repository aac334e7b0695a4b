// The program shell piece by piece: the shared handle, the exceptions and the
// message builder, the stopwatch, the tee stream, the command line, the
// engine tables, the handlers and the runner with its result printing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "algebra/HomologyResult.h"
#include "engine/CoreductionEngine.h"
#include "shell/Arguments.h"
#include "shell/Banner.h"
#include "shell/CRef.h"
#include "shell/EngineTable.h"
#include "shell/Exceptions.h"
#include "shell/Handlers.h"
#include "shell/Stopwatch.h"
#include "shell/UnexpectedHandler.h"
#include "shell/ofstreamcout.h"
#include "shell/runHomology.h"
#include "tests/test_support.h"

namespace fs = std::filesystem;

namespace {

// ---------------------------------------------------------------- helpers

using testsupport::maskTimes;
using testsupport::readFile;
using testsupport::writeFile;

// Only the directory is made; nothing exists at the returned path yet. The runner tests use that
// to name a missing file, and a tee test turns the path into a directory.
fs::path freshPath(const std::string& leaf) { return testsupport::freshDirectory() / leaf; }

// Opens reportOut on a fresh file (or on `target` as given), captures the
// console, and on finish hands back both copies and restores the stream.
class TeeCapture {
public:
    // An empty target stands for a fresh report.txt. The enabled flag is saved in the initializer
    // list, before the body overwrites it, so that finish can put back what the caller had.
    explicit TeeCapture(bool enable = true, fs::path target = fs::path())
        : path(target.empty() ? freshPath("report.txt") : target), savedEnabled(reportOut.enabled)
    {
        // A failed open is accepted here without a check: with a directory as target the capture
        // goes on and the stream stays closed, which is the state one of the tee tests looks at.
        reportOut.open(path, std::ios::out | std::ios::trunc);
        reportOut.enabled = enable;
        ::testing::internal::CaptureStdout();
    }
    // Covers a test that leaves early, for instance through a failed ASSERT. Without it the
    // console would stay redirected and the next capture could not start, since the test library
    // allows one at a time.
    ~TeeCapture()
    {
        if (!finished)
            finish();
    }
    // Must run before console and file are read; both are empty until then. The order inside
    // matters: the console is collected while still redirected, and the report is read back once
    // the stream is closed.
    void finish()
    {
        // Text still in the buffer of std::cout has not reached the captured descriptor;
        // unflushed, it would be missing here and turn up on the real console later.
        std::cout.flush();
        console = ::testing::internal::GetCapturedStdout();
        reportOut.close();
        // The stream is shared by all tests of the process, so error bits left by a failed open,
        // or by closing a file that was not open, would carry over to the next one.
        reportOut.clear();
        reportOut.enabled = savedEnabled;
        // Closing above has written the buffered text out, so the file is complete when read. A
        // path that is a directory gives the marker text, which differs from the empty string of
        // an empty report.
        file = fs::is_regular_file(path) ? readFile(path) : std::string("<no file>");
        finished = true;
    }

    fs::path path;
    std::string console;
    std::string file;

private:
    bool savedEnabled;
    // Keeps the destructor from finishing a second time, when there would be no capture left to
    // collect.
    bool finished = false;
};

// ---------------------------------------------------------------- CRef

struct Tracked {
    // The count lives in an int of the test, not in the object, so a deletion can still be seen
    // after the object is gone.
    explicit Tracked(int& deletions) : deletions(deletions) {}
    ~Tracked() { ++deletions; }
    int& deletions;
};

// Copying or assigning an empty handle must not start a count: it stays 0 on both sides, where a
// handle that holds an object counts itself and starts at 1.
TEST(CRef, EmptyHandleHoldsNothingAndCopiesStayEmpty)
{
    CRef<Tracked> empty;
    EXPECT_EQ(empty.useCount(), 0);
    CRef<Tracked> copy(empty);
    EXPECT_EQ(copy.useCount(), 0);
    CRef<Tracked> assigned;
    assigned = empty;
    EXPECT_EQ(assigned.useCount(), 0);
}

TEST(CRef, CopiesShareOneCountAndTheLastOneDeletesInAnyOrder)
{
    // Every destruction order of three copies deletes the object once, with
    // the third release.
    std::vector<int> order = {0, 1, 2};
    // The order starts sorted, so next_permutation goes through all 6 orders of the three handles
    // before it returns false and ends the loop.
    do {
        int deletions = 0;
        // The handles live in an array of their own so that their destructors can be run at a
        // chosen point, by delete[] below, and checked afterwards.
        auto* handles = new CRef<Tracked>[3];
        handles[0] = CRef<Tracked>(new Tracked(deletions));
        handles[1] = handles[0];
        // The temporary handle gives its share back at the end of the statement, so the count is 3
        // after this line and not 4.
        handles[2] = CRef<Tracked>(handles[1]);
        EXPECT_EQ(handles[0].useCount(), 3);
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(deletions, 0);
            // Assigning an empty handle is how a share is given up while the handle itself lives
            // on.
            handles[order[k]] = CRef<Tracked>();
            if (k < 2) {
                // order[2] is the handle released last, so it still holds the object: it counts 2
                // after the first release and 1 after the second. After the third no handle is
                // left to ask.
                EXPECT_EQ(handles[order[2]].useCount(), 2 - k);
            }
        }
        EXPECT_EQ(deletions, 1);
        // The three handles are empty by now, so destroying them must not delete the object again;
        // the count of deletions stays at 1.
        delete[] handles;
        EXPECT_EQ(deletions, 1);
    } while (std::next_permutation(order.begin(), order.end()));
}

TEST(CRef, AssignmentReleasesOnlyWhatItMust)
{
    int deletions = 0;
    CRef<Tracked> only(new Tracked(deletions));

    // Through the reference, source and target are the same handle. An assignment that released
    // its old share before taking the new one would bring the count from 1 to 0 and delete the
    // object it is about to keep.
    CRef<Tracked>& alias = only;
    only = alias; // self-assignment with the count at 1
    EXPECT_EQ(only.useCount(), 1);
    EXPECT_EQ(deletions, 0);
    EXPECT_NO_THROW(only());

    CRef<Tracked> second(only);
    // Source and target differ but share one object, so the share given up and the share taken
    // cancel out and the count stays at 2.
    second = only; // another handle of the same object
    EXPECT_EQ(only.useCount(), 2);
    EXPECT_EQ(deletions, 0);

    int otherDeletions = 0;
    CRef<Tracked> other(new Tracked(otherDeletions));
    // Two counts change at once: the first object goes from 2 to 1 and the second from 1 to 2.
    // Neither reaches 0, so nothing is deleted.
    second = other; // moves to another object: one share less here
    EXPECT_EQ(only.useCount(), 1);
    EXPECT_EQ(other.useCount(), 2);

    only = CRef<Tracked>(); // the empty handle over the last one deletes
    EXPECT_EQ(deletions, 1);
    EXPECT_EQ(only.useCount(), 0);
    EXPECT_THROW(only(), std::domain_error);
    EXPECT_EQ(otherDeletions, 0);
}

TEST(CRef, AccessGivesTheObjectItselfOrTheNullReferenceError)
{
    int deletions = 0;
    Tracked* object = new Tracked(deletions);
    const CRef<Tracked> handle(object);
    // Comparing addresses shows that the call gives the held object and not a copy of it. The
    // handle is const, so access has to work through a const handle too.
    EXPECT_EQ(&handle(), object);

    const CRef<Tracked> empty;
    try {
        empty();
        FAIL() << "no exception";
    } catch (const std::domain_error& e) {
        // The exact text matters beyond this test: the runner tests expect the same words when an
        // engine returns an empty handle.
        EXPECT_STREQ(e.what(), "CRef::operator() : null reference");
    }
    // The failed access leaves the handle as it was, still empty and still fit to be asked.
    EXPECT_EQ(empty.useCount(), 0);
}

// ---------------------------------------------------- exceptions, builder

TEST(MessageBuilder, ComposesTheBadEngineMessageExactly)
{
    std::string msg;
    // The inserter appends to a plain std::string, so pieces of different types can be chained
    // without a stream. The runner test for unknown engines expects the same wording around the
    // engine name.
    msg << "Bad engine: " << std::string("XY") << " not known or not supported for this dimension\n";
    EXPECT_EQ(msg, "Bad engine: XY not known or not supported for this dimension\n");
    const EmbDimException e(msg);
    EXPECT_EQ(std::string(e.what()), msg);
}

TEST(MessageBuilder, WritesIntegersInDecimalWithNothingBetween)
{
    std::string msg = "w=";
    // The pieces -17, 4294967295, 0 and 12 follow the existing "w=" directly, which gives
    // w=-174294967295012. The value 4294967295 would come out negative if unsigned numbers went
    // through a 32-bit int. The returned reference must be the string itself, or a chain would
    // append to a copy.
    std::string& same = msg << -17 << 4294967295u << 0 << 12u;
    EXPECT_EQ(&same, &msg);
    EXPECT_EQ(msg, "w=-174294967295012");
}

TEST(Exceptions, TheTwoClassesAreUnrelatedOutOfRangeErrors)
{
    // The DimException handler is the inner one and is tried first. If EmbDimException were
    // derived from DimException, it would be caught there and the first expectation below would
    // fail. "none" is the answer only when nothing was thrown.
    auto caughtAsDim = [](auto thrower) {
        try {
            try {
                thrower();
            } catch (const DimException&) {
                return std::string("DimException");
            }
        } catch (const EmbDimException&) {
            return std::string("EmbDimException");
        }
        return std::string("none");
    };
    EXPECT_EQ(caughtAsDim([] { throw EmbDimException("e"); }), "EmbDimException");
    EXPECT_EQ(caughtAsDim([] { throw DimException("d"); }), "DimException");

    // The handler of the other class stands before the one for the base, so a relation between the
    // two would end in FAIL. Only the common base std::out_of_range may catch it.
    try {
        throw EmbDimException("Incorrect embDim");
    } catch (const DimException&) {
        FAIL();
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "Incorrect embDim");
    }
    // The same check the other way round, with the base one step higher: std::logic_error is the
    // base of std::out_of_range, so a handler for it has to catch the exception as well.
    try {
        try {
            throw DimException("not full");
        } catch (const EmbDimException&) {
            FAIL();
        }
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "not full");
    }
}

// ---------------------------------------------------------------- Stopwatch

// The two printed values of a Stopwatch, as text.
std::pair<std::string, std::string> printedTimes(const Stopwatch& sw)
{
    std::ostringstream os;
    os << sw;
    // regex_match needs the pattern to cover the whole text, so a line end or any extra character
    // after the closing bracket fails the check. The two groups take the numbers.
    const std::regex form("([^ ]+) proc secs \\(([^ ]+) world secs\\)");
    std::smatch m;
    const std::string text = os.str();
    EXPECT_TRUE(std::regex_match(text, m, form)) << text;
    // The groups become strings here because the match only points into the local text, which ends
    // with this function.
    return {m[1], m[2]};
}

TEST(Stopwatch, PrintsProcessorThenWorldSecondsWithoutLineEnd)
{
    const Stopwatch sw;
    std::ostringstream os;
    os << sw;
    // The letter e and the minus sign are allowed because a stream in its default format writes
    // very small values with an exponent.
    EXPECT_TRUE(std::regex_match(os.str(), std::regex("[0-9.e-]+ proc secs \\([0-9.e-]+ world secs\\)"))) << os.str();
}

TEST(Stopwatch, ShowsTheTimeSinceConstructionInSixSignificantDigits)
{
    // Started long ago, so that the few milliseconds of the test itself
    // cannot change the six digits printed.
    Stopwatch sw;
    // Moving the start back makes the elapsed time about 123456.79 s, which rounds to 123457 in
    // six digits and still does so until some 0.7 s more have passed. The processor time of 200000
    // s below has 0.5 s to spare in the same way.
    sw.worldStart -= 123456.7891L;
    sw.procStart -= 200000.0L;
    for (int printing = 0; printing < 2; ++printing) { // printing resets nothing
        const auto [proc, world] = printedTimes(sw);
        EXPECT_EQ(world, "123457");
        EXPECT_EQ(proc, "200000");
    }
}

TEST(Stopwatch, ClocksUseSecondsWithMillisecondResolution)
{
    // The processor clock counts seconds, not raw library ticks.
    const long double proc = processorSeconds();
    const long double reference = static_cast<long double>(std::clock()) / CLOCKS_PER_SEC;
    EXPECT_NEAR(static_cast<double>(proc), static_cast<double>(reference), 0.01);
    // A value of whole milliseconds becomes an integer when multiplied by 1000, up to rounding
    // error, so the distance to the nearest integer has to be almost 0.
    EXPECT_LT(std::fabs(static_cast<double>(proc * 1000 - std::round(proc * 1000))), 1e-6);

    const long double wall = wallClockSeconds();
    // std::time drops the fraction of a second, so the two readings can differ by almost one
    // second even when taken together. The tolerance of 2 leaves room for that.
    EXPECT_NEAR(static_cast<double>(wall), static_cast<double>(std::time(nullptr)), 2.0);
    // The tolerance is wider than for the processor clock because this value counts from the
    // epoch: the larger the number, the fewer digits remain for its fraction.
    EXPECT_LT(std::fabs(static_cast<double>(wall * 1000 - std::round(wall * 1000))), 1e-4);

    const Stopwatch sw;
    // Equality is allowed, since at millisecond resolution the start and the later reading may
    // well show the same value.
    EXPECT_LE(sw.worldStart, wallClockSeconds());
    EXPECT_LE(sw.procStart, processorSeconds());
}

// ---------------------------------------------------------------- tee stream

TEST(Tee, WritesTheSameTextToFileAndConsole)
{
    TeeCapture tee;
    HomologyResult r;
    r.push_back({1, {}});
    // One chain passes literals, a signed and an unsigned number, a string, a manipulator and a
    // homology result. Each kind has to reach both copies, in the same order.
    reportOut << "Read " << 3 << " * " << 100000u << " bytes " << std::string("ok") << std::endl << r;
    tee.finish();
    const std::string expected = "Read 3 * 100000 bytes ok\n  H^0 = Z^1\n";
    EXPECT_EQ(tee.console, expected);
    EXPECT_EQ(tee.file, expected);
}

TEST(Tee, WritesNothingAnywhereWhileDisabled)
{
    // The report is opened even though output is disabled, so the expected file text is empty and
    // not the marker for a missing file.
    TeeCapture tee(false);
    reportOut << "hidden " << 7 << std::endl;
    tee.finish();
    EXPECT_EQ(tee.console, "");
    EXPECT_EQ(tee.file, "");
}

TEST(Tee, ReadsAStopwatchOnceForBothCopies)
{
    TeeCapture tee;
    const Stopwatch sw;
    reportOut << "finished in " << sw << std::endl;
    tee.finish();
    EXPECT_EQ(maskTimes(tee.console), "finished in T proc secs (T world secs)\n");
    EXPECT_EQ(maskTimes(tee.file), "finished in T proc secs (T world secs)\n");
    // The two checks above hide the numbers. This one compares the unmasked text, so a stopwatch
    // read separately for each copy could show as a difference.
    EXPECT_EQ(tee.console, tee.file);
}

// A value whose text changes at every formatting, as a clock's does.
struct Ticker {
    // Mutable because the inserter takes the value by const reference and still has to count.
    mutable int readings = 0;
};

std::ostream& operator<<(std::ostream& os, const Ticker& t) { return os << "reading " << ++t.readings; }

TEST(Tee, FormatsEachValueOnceForBothCopies)
{
    TeeCapture tee;
    const Ticker ticker;
    reportOut << ticker << ", " << ticker << std::endl;
    tee.finish();
    // Two insertions must mean two readings. Formatting once for the file and once more for the
    // console would give 4, and the two copies would show different numbers.
    EXPECT_EQ(ticker.readings, 2);
    EXPECT_EQ(tee.console, "reading 1, reading 2\n");
    EXPECT_EQ(tee.file, "reading 1, reading 2\n");
}

TEST(Tee, AFileThatCannotBeOpenedLeavesTheConsoleAlone)
{
    // A directory standing at the report's path makes the open fail without any change of
    // permissions. It also has to be there still after the run.
    const fs::path dir = freshPath("report.txt");
    fs::create_directories(dir);
    TeeCapture tee(true, dir);
    EXPECT_FALSE(reportOut.is_open());
    reportOut << "still shown " << -4 << std::endl;
    tee.finish();
    EXPECT_EQ(tee.console, "still shown -4\n");
    EXPECT_TRUE(fs::is_directory(dir));
}

TEST(Tee, OpeningTruncatesTheReport)
{
    const fs::path path = freshPath("report.txt");
    // The old text is longer than the new one, so if it were overwritten in place instead of
    // truncated, its tail would remain behind "new" and fail the comparison.
    writeFile(path, "an older and longer report\n");
    TeeCapture tee(true, path);
    reportOut << "new" << std::endl;
    tee.finish();
    EXPECT_EQ(tee.file, "new\n");
}

// ---------------------------------------------------------------- command line

struct CommandLineCase {
    // A row holds the arguments and what each step must make of them: the parsed map and the bare
    // names, then the option values, then the count and key found among the bare names.
    std::vector<std::string> arguments;
    ArgumentMap map;
    BareArguments bare;
    std::string engine;
    std::string help;
    int verbose;
    int bareCount;
    std::string bareKey;
};

// An argv of the program name and the arguments, kept alive with them.
struct Argv {
    // The pointers lead into the strings of this same object, so they hold only while it lives and
    // storage is not resized. A copy of an Argv would still point into the first one.
    explicit Argv(const std::vector<std::string>& arguments) : storage(arguments)
    {
        pointers.push_back(program.data());
        for (auto& a : storage)
            pointers.push_back(a.data());
        // A real argv ends with a null pointer after the last argument; it is not part of argc.
        pointers.push_back(nullptr);
    }
    int argc() const { return static_cast<int>(storage.size() + 1); }
    char** argv() { return pointers.data(); }

    std::string program = "zorvat";
    std::vector<std::string> storage;
    std::vector<char*> pointers;
};

// The options as main reads them, with their defaults.
struct Options {
    ArgumentMap map;
    BareArguments bare;
    // These initial values act as the defaults: reading an option leaves its target alone when the
    // key is missing or its value cannot be read, as for verbose=abc, where the level stays 2.
    std::string engine = "QV";
    std::string help;
    int verbose = 2;
    std::pair<int, std::string> found;
};

Options readOptions(const std::vector<std::string>& arguments)
{
    Argv a(arguments);
    Options o;
    // The map has to be filled before the options are read from it, and the bare names before they
    // are counted.
    parseArguments(a.argc(), a.argv(), o.map, o.bare);
    readOption(o.map, "engine", o.engine);
    readOption(o.map, "help", o.help);
    readOption(o.map, "verbose", o.verbose);
    o.found = findBareArgument(o.bare);
    return o;
}

TEST(CommandLine, MapOptionsAndBareArguments)
{
    // An argument is split at its first '=', so a=b=c sets a to b=c. The first use of a key wins
    // in the map, yet x followed by x=1 stays bare while x=1 followed by x does not. Numbers are
    // read from the front, so 3x gives 3 and " +4 5" gives 4. Values outside int, such as
    // 99999999999 or -2147483649, leave the default 2, while 2147483647 is still taken.
    const std::vector<CommandLineCase> cases = {
        {{}, {}, {}, "QV", "", 2, 0, ""},
        {{"a=b=c", "=x", "x="}, {{"a", "b=c"}, {"", "x"}, {"x", ""}}, {}, "QV", "", 2, 0, ""},
        {{"file.bmp"}, {{"file.bmp", "1"}}, {"file.bmp"}, "QV", "", 2, 1, "file.bmp"},
        {{"b", "a"}, {{"a", "1"}, {"b", "1"}}, {"a", "b"}, "QV", "", 2, 2, "b"},
        {{"same", "same"}, {{"same", "1"}}, {"same"}, "QV", "", 2, 1, "same"},
        {{"verbose=3", "verbose=0"}, {{"verbose", "3"}}, {}, "QV", "", 3, 0, ""},
        {{"Verbose=3"}, {{"Verbose", "3"}}, {}, "QV", "", 2, 0, ""},
        // Only an argument without '=' is bare; key=1 is an option.
        {{"Verbose=1"}, {{"Verbose", "1"}}, {}, "QV", "", 2, 0, ""},
        {{"verbose=1"}, {{"verbose", "1"}}, {}, "QV", "", 1, 0, ""},
        {{"f", "verbose=1"}, {{"f", "1"}, {"verbose", "1"}}, {"f"}, "QV", "", 1, 1, "f"},
        {{"x=1", "x"}, {{"x", "1"}}, {}, "QV", "", 2, 0, ""},
        {{"x", "x=1"}, {{"x", "1"}}, {"x"}, "QV", "", 2, 1, "x"},
        {{"verbose=abc"}, {{"verbose", "abc"}}, {}, "QV", "", 2, 0, ""},
        {{"verbose="}, {{"verbose", ""}}, {}, "QV", "", 2, 0, ""},
        {{"verbose=3x"}, {{"verbose", "3x"}}, {}, "QV", "", 3, 0, ""},
        {{"verbose=-1"}, {{"verbose", "-1"}}, {}, "QV", "", -1, 0, ""},
        {{"verbose=7"}, {{"verbose", "7"}}, {}, "QV", "", 7, 0, ""},
        {{"verbose= +4 5"}, {{"verbose", " +4 5"}}, {}, "QV", "", 4, 0, ""},
        {{"verbose=99999999999"}, {{"verbose", "99999999999"}}, {}, "QV", "", 2, 0, ""},
        {{"verbose=-2147483649"}, {{"verbose", "-2147483649"}}, {}, "QV", "", 2, 0, ""},
        {{"verbose=2147483647"}, {{"verbose", "2147483647"}}, {}, "QV", "", 2147483647, 0, ""},
        {{"engine="}, {{"engine", ""}}, {}, "QV", "", 2, 0, ""},
        {{"engine=   "}, {{"engine", "   "}}, {}, "QV", "", 2, 0, ""},
        {{"engine= AB cd"}, {{"engine", " AB cd"}}, {}, "AB", "", 2, 0, ""},
        {{"Engine=AB"}, {{"Engine", "AB"}}, {}, "QV", "", 2, 0, ""},
        {{"help=input output"}, {{"help", "input output"}}, {}, "QV", "input", 2, 0, ""},
        {{"help="}, {{"help", ""}}, {}, "QV", "", 2, 0, ""},
        {{"help"}, {{"help", "1"}}, {"help"}, "QV", "1", 2, 1, "help"},
        {{"help=output", "help=input"}, {{"help", "output"}}, {}, "QV", "output", 2, 0, ""},
        {{"inFile=my file.txt"}, {{"inFile", "my file.txt"}}, {}, "QV", "", 2, 0, ""},
        {{"inFile=1"}, {{"inFile", "1"}}, {}, "QV", "", 2, 0, ""},
        {{"inFile=a=b", "infile=c"}, {{"inFile", "a=b"}, {"infile", "c"}}, {}, "QV", "", 2, 0, ""},
        {{"x=1 "}, {{"x", "1 "}}, {}, "QV", "", 2, 0, ""},
    };
    for (const auto& c : cases) {
        // The arguments are shown in brackets so that blanks and empty arguments can be told apart
        // in a failure message.
        std::string shown;
        for (const auto& a : c.arguments)
            shown += "[" + a + "]";
        SCOPED_TRACE(shown);
        const Options o = readOptions(c.arguments);
        EXPECT_EQ(o.map, c.map);
        EXPECT_EQ(o.bare, c.bare);
        EXPECT_EQ(o.engine, c.engine);
        EXPECT_EQ(o.help, c.help);
        EXPECT_EQ(o.verbose, c.verbose);
        EXPECT_EQ(o.found.first, c.bareCount);
        EXPECT_EQ(o.found.second, c.bareKey);
    }
}

TEST(CommandLine, FindBareArgumentGivesTheCountAndTheLastInKeyOrder)
{
    // The names are kept in key order, so the last one is c although a different order was written
    // here. With none, the result is 0 and an empty name.
    EXPECT_EQ(findBareArgument(BareArguments{"b", "a", "c"}), std::make_pair(3, std::string("c")));
    EXPECT_EQ(findBareArgument(BareArguments{"only"}), std::make_pair(1, std::string("only")));
    EXPECT_EQ(findBareArgument(BareArguments{}), std::make_pair(0, std::string()));
}

// What main does with a command line: refuse it, print a topic, or compute
// one file, and which names were given for input.
TEST(CommandLine, DecidesBetweenRefusalHelpAndComputation)
{
    using Action = CommandLine::Action;
    struct Case {
        std::vector<std::string> arguments;
        Action action;
        std::string topic;
        std::string file;
        std::vector<std::string> inputNames;
    };
    // The same file given bare and by inFile counts as one; two different names are refused. The
    // input names list the bare ones first in key order, then that of inFile, hence b.cub before
    // a.cub. An unknown topic such as word does not stop the computation, but stays recorded. A
    // bare help beside a file counts as a second file name and is refused, while help=1 beside a
    // file prints the topic.
    const std::vector<Case> cases = {
        {{}, Action::help, "intro", "", {}},
        {{"f.cub"}, Action::compute, "", "f.cub", {"f.cub"}},
        {{"inFile=f.cub"}, Action::compute, "", "f.cub", {"f.cub"}},
        {{"inFile=my file.cub"}, Action::compute, "", "my file.cub", {"my file.cub"}},
        {{"inFile= lead and trail "}, Action::compute, "", " lead and trail ", {" lead and trail "}},
        {{"inFile=a=b"}, Action::compute, "", "a=b", {"a=b"}},
        {{"inFile=1"}, Action::compute, "", "1", {"1"}},
        {{"inFile="}, Action::help, "intro", "", {}},
        {{"inFile=f.cub", "f.cub"}, Action::compute, "", "f.cub", {"f.cub"}},
        {{"inFile=a.cub", "b.cub"}, Action::refuse, "", "a.cub", {"b.cub", "a.cub"}},
        {{"a.cub", "b.cub"}, Action::refuse, "", "", {"a.cub", "b.cub"}},
        {{"f.cub", "verbose=1"}, Action::compute, "", "f.cub", {"f.cub"}},
        {{"verbose=1"}, Action::help, "intro", "", {}},
        {{"help"}, Action::help, "options", "", {}},
        {{"help=1"}, Action::help, "options", "", {}},
        {{"help", "f.cub"}, Action::refuse, "options", "", {"f.cub"}},
        {{"help=1", "f.cub"}, Action::help, "options", "f.cub", {"f.cub"}},
        {{"help=input", "f.cub"}, Action::help, "input", "f.cub", {"f.cub"}},
        {{"inFile=f.cub", "help=output"}, Action::help, "output", "f.cub", {"f.cub"}},
        {{"inFile=f.cub", "help=word"}, Action::compute, "word", "f.cub", {"f.cub"}},
        {{"help=word"}, Action::compute, "word", "", {}},
        // A bare option name is a file name and sets no option.
        {{"inFile"}, Action::compute, "", "inFile", {"inFile"}},
        {{"verbose"}, Action::compute, "", "verbose", {"verbose"}},
        {{"engine", "inFile=engine"}, Action::compute, "", "engine", {"engine"}},
    };
    for (const auto& c : cases) {
        std::string shown;
        for (const auto& a : c.arguments)
            shown += "[" + a + "]";
        SCOPED_TRACE(shown);
        Argv a(c.arguments);
        const CommandLine cl = readCommandLine(a.argc(), a.argv());
        EXPECT_EQ(cl.action, c.action);
        // After a refusal the topic and the file name are left open, so those columns of the table
        // have no meaning there. The input names are compared in that case too.
        if (c.action != Action::refuse) {
            EXPECT_EQ(cl.helpTopic, c.topic);
            EXPECT_EQ(cl.fileName, c.file);
        }
        EXPECT_EQ(cl.inputNames, c.inputNames);
    }
}

TEST(CommandLine, KeepsEngineAndVerboseLevel)
{
    // Only the first word of the value counts as the engine name, so "XY z" gives XY.
    Argv a({"f.cub", "verbose=1", "engine=XY z"});
    const CommandLine cl = readCommandLine(a.argc(), a.argv());
    EXPECT_EQ(cl.verbose, 1);
    EXPECT_EQ(cl.engine, "XY");
    // The parser stores a bare name in its map with the value 1. That value must not arrive here
    // as level 1 or as an engine called 1, so both defaults have to survive.
    Argv bare({"verbose", "engine"});
    const CommandLine none = readCommandLine(bare.argc(), bare.argv());
    EXPECT_EQ(none.verbose, 2);
    EXPECT_EQ(none.engine, "QV");
}

// The warnings come in argument order for the keys, then for the values of
// engine, help and verbose; the arguments with '=' but inFile are listed for
// main, which looks for files named like them.
TEST(CommandLine, CollectsTheArgumentsThatSetNothing)
{
    struct Case {
        std::vector<std::string> arguments;
        std::vector<std::string> warnings;
        std::vector<std::string> optionArguments;
    };
    // Starts with the quotation mark that closes the key, because each expected warning below ends
    // with the key and this text.
    const std::string options = "\" (the options are inFile, engine, help and verbose)";
    // In the row that starts with verbose=x, that argument comes first but its warning comes last,
    // since keys are checked before values. The later verbose=2 is reported as a repetition and
    // does not step in for the unreadable first value. A bare help also counts as given, so help=1
    // after it is ignored, whereas a repeated file name draws no warning. Ignored arguments still
    // appear among the option arguments.
    const std::vector<Case> cases = {
        {{"f.cub", "verbose=1", "engine=QV", "help=input", "inFile=f.cub"},
         {},
         {"verbose=1", "engine=QV", "help=input"}},
        {{"b=1", "a=2"},
         {"Warning: b=1 ignored: no option is named \"b" + options,
          "Warning: a=2 ignored: no option is named \"a" + options},
         {"b=1", "a=2"}},
        {{"verbose=x", "engine=", "Help=1", "verbose=2"},
         {"Warning: Help=1 ignored: no option is named \"Help" + options,
          "Warning: verbose=2 ignored: verbose was given before, and the first one counts",
          "Warning: engine= ignored: no engine name can be read from it; the engine stays QV",
          "Warning: verbose=x ignored: no level can be read from it; the level stays 2"},
         {"verbose=x", "engine=", "Help=1", "verbose=2"}},
        {{"verbose=4", "help=options"},
         {"Warning: verbose=4: the levels are 0 to 3; it prints as level 3"},
         {"verbose=4", "help=options"}},
        {{"help", "help=1", "f", "f"},
         {"Warning: help=1 ignored: help was given before, and the first one counts"},
         {"help=1"}},
        {{"inFile=a", "inFile=b"},
         {"Warning: inFile=b ignored: inFile was given before, and the first one counts"},
         {}},
    };
    for (const auto& c : cases) {
        std::string shown;
        for (const auto& a : c.arguments)
            shown += "[" + a + "]";
        SCOPED_TRACE(shown);
        Argv a(c.arguments);
        const CommandLine cl = readCommandLine(a.argc(), a.argv());
        EXPECT_EQ(cl.warnings, c.warnings);
        EXPECT_EQ(cl.optionArguments, c.optionArguments);
    }
}

// ---------------------------------------------------------------- banner, help

TEST(Banner, NamesProgramAndVersionOnOneLine)
{
    const std::string banner = bannerLine();
    EXPECT_EQ(banner, std::string("Zorvat 0.9 ") + authorshipNotice);
    // The line carries no line end of its own; the texts built from it in these tests add theirs.
    EXPECT_EQ(banner.find('\n'), std::string::npos);
    EXPECT_STRNE(authorshipNotice, "");
    const std::string details = detailsLine;
    // Needed before the next check: for an empty string size() - 1 wraps around to npos, which is
    // also what find returns, and the comparison would pass.
    ASSERT_FALSE(details.empty());
    // The first line end found must be the last character, so the text is exactly one finished
    // line.
    EXPECT_EQ(details.find('\n'), details.size() - 1);
    // The command line knows "options" as a topic, but no text is stored under that name. Topic
    // names are compared with their case, so "Input" is not "input".
    EXPECT_EQ(helpText("options"), "");
    EXPECT_EQ(helpText("Input"), "");
}

// ---------------------------------------------------------------- engine tables

template <int dim>
void expectRegisteredQV(const EngineRegistry& registry)
{
    SCOPED_TRACE("dimension " + std::to_string(dim));
    // The slots are numbered from the smallest dimension, which sits in slot 0. Each must hold the
    // address of the one static table of its dimension, and the accessor below must lead to the
    // same table.
    EXPECT_EQ(std::get<dim - minEmbDim>(registry.slots), &engineTable<dim>);
    EXPECT_EQ(&registry.table<dim>(), &engineTable<dim>);
    const EngineTable<dim>& table = engineTable<dim>;
    // Stops here on an empty table, because the lines below dereference begin(), which would then
    // be the end.
    ASSERT_EQ(table.size(), 1u);
    EXPECT_EQ(table.begin()->first, "QV");
    EXPECT_EQ(table.begin()->second, &CoreductionEngine<CubCellSet<dim>>::coreductionEngine);
    // Names that differ in case, by a trailing blank or in length must not match. They are looked
    // up with count, which adds no entry to the table.
    for (const char* name : {"qv", "", "QV ", "Q", "QVQ"})
        EXPECT_EQ(table.count(name), 0u) << name;
}

void expectAllRegistered(const EngineRegistry& registry)
{
    // The dimension arrives as the type of d, not as a run-time number, so it can be used as a
    // template argument.
    testsupport::forEachDimension([&](auto d) { expectRegisteredQV<decltype(d)::value>(registry); });
}

// Only this test fills the static tables, so they are empty when it starts.
TEST(EngineRegistry, FillsEveryTableWithTheEngineOfItsDimensionOnce)
{
    testsupport::forEachDimension([](auto d) { EXPECT_TRUE(engineTable<decltype(d)::value>.empty()); });
    const EngineRegistry first;
    expectAllRegistered(first);
    // A second registry fills the same static tables again. The check that each table has size 1
    // shows that no entry was doubled, and the first registry must still point at the right tables
    // afterwards.
    const EngineRegistry second;
    expectAllRegistered(second);
    expectAllRegistered(first);
}

// ---------------------------------------------------------------- handlers

TEST(HandlersDeathTest, EndWithStatusOneAndTheirTextWhileEnabled)
{
    struct Case {
        const char* name;
        std::function<void()> action;
        // Turning the report off silences the text only: the process must end with status 1 in
        // those rows as well.
        bool enabled;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"onUnexpected", [] { onUnexpected(); }, true, "unexpected exception thrown\n"},
        {"onUnexpected off", [] { onUnexpected(); }, false, ""},
        {"onTerminate", [] { onTerminate(); }, true, "terminate() called\n"},
        {"onTerminate off", [] { onTerminate(); }, false, ""},
        {"installed unexpected",
         [] {
             setUnexpectedHandler(onUnexpected);
             callUnexpectedHandler();
         },
         true, "unexpected exception thrown\n"},
        {"installed terminate",
         [] {
             std::set_terminate(onTerminate);
             std::terminate();
         },
         true, "terminate() called\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = freshPath("report.txt");
        // The block runs in a child process, so opening the stream and ending there do not touch
        // this process. The empty pattern accepts whatever is on standard error.
        EXPECT_EXIT(
            {
                reportOut.open(path, std::ios::out | std::ios::trunc);
                reportOut.enabled = c.enabled;
                c.action();
            },
            ::testing::ExitedWithCode(1), "");
        // The file is the way back from the child. The text is found here only if the handler got
        // it out of the stream's buffer before ending the process.
        EXPECT_EQ(readFile(path), c.text);
    }
}

// ---------------------------------------------------------------- result printing

HomologyResult resultOf(const std::vector<BettiTorsionEntry>& entries)
{
    // The entry at index k becomes the group of degree k: {1, {2, 3}} at index 2 is printed as H^2
    // = Z^1 + Z/2 + Z/3.
    HomologyResult r;
    r.assign(entries.begin(), entries.end());
    return r;
}

struct PrintCase {
    const char* name;
    HomologyResult result; // as the engine returns it, possibly untrimmed
    std::string level0;    // the text after the empty line
    std::string level1;    // the Betti lines
    std::string level2;    // the result form
};

// Holds T in place of both times, so output has to go through maskTimes before it is compared with
// this.
const std::string timingLine = "QV homology algorithm finished in T proc secs (T world secs)\n";

std::string expectedAt(const PrintCase& c, int verbose)
{
    // Level 0 has neither banner nor timing line: an empty line, the numbers and a line end are
    // all of it. The level passed in has to lie between 0 and 3 already.
    if (verbose == 0)
        return "\n" + c.level0 + "\n";
    const std::string body = verbose == 1 ? c.level1 : c.level2;
    return bannerLine() + "\n\n" + body + "\n" + timingLine;
}

const std::vector<PrintCase>& printCases()
{
    // Levels 0 and 1 print one zero more than there are entries after trimming: the circle's two
    // entries give "1 1 0 ", and the trivial tail, cut from three entries to one, gives "1 0 ". An
    // entry of rank 0 with torsion is not trivial, so "torsion last" keeps both entries and prints
    // "2 0 0 ". With nothing left, that one zero stands alone.
    static const std::vector<PrintCase> cases = {
        {"circle", resultOf({{1, {}}, {1, {}}}), "1 1 0 ", "Betti[0]=1\nBetti[1]=1\nBetti[2]=0\n",
         "  H^0 = Z^1\n  H^1 = Z^1\n"},
        {"trivial tail", resultOf({{1, {}}, {0, {}}, {0, {}}}), "1 0 ", "Betti[0]=1\nBetti[1]=0\n", "  H^0 = Z^1\n"},
        {"zero inside", resultOf({{1, {}}, {0, {}}, {1, {}}}), "1 0 1 0 ",
         "Betti[0]=1\nBetti[1]=0\nBetti[2]=1\nBetti[3]=0\n", "  H^0 = Z^1\n  H^1 = 0\n  H^2 = Z^1\n"},
        {"torsion", resultOf({{1, {}}, {0, {2}}, {1, {2, 3}}, {0, {}}}), "1 0 1 0 ",
         "Betti[0]=1\nBetti[1]=0\nBetti[2]=1\nBetti[3]=0\n", "  H^0 = Z^1\n  H^1 = Z/2\n  H^2 = Z^1 + Z/2 + Z/3\n"},
        {"torsion last", resultOf({{2, {}}, {0, {4}}}), "2 0 0 ", "Betti[0]=2\nBetti[1]=0\nBetti[2]=0\n",
         "  H^0 = Z^2\n  H^1 = Z/4\n"},
        {"empty", resultOf({}), "0 ", "Betti[0]=0\n", "  0\n"},
        {"all trivial", resultOf({{0, {}}, {0, {}}}), "0 ", "Betti[0]=0\n", "  0\n"},
    };
    return cases;
}

// Goes past the range 0 to 3 on both sides, so the handling of 7, -1 and -5 is run as well.
const std::vector<int> allLevels = {0, 1, 2, 3, 7, -1, -5};

// Levels that are too high act as 3 and negative ones as 2: 7 becomes 3, while -1 and -5 become 2.
int printedLevel(int verbose) { return verbose < 0 ? 2 : (verbose > 3 ? 3 : verbose); }

TEST(ResultPrinting, EveryCaseAtEveryLevelOnBothCopies)
{
    for (const auto& c : printCases()) {
        for (int verbose : allLevels) {
            SCOPED_TRACE(std::string(c.name) + " verbose " + std::to_string(verbose));
            // Trimming changes the result in place, so it is done on a copy; the table is shared
            // by all levels and by the runner test.
            HomologyResult trimmed = c.result;
            trimmed.trimTrivialTail();
            TeeCapture tee;
            const Stopwatch sw;
            printResult(trimmed, verbose, sw);
            tee.finish();
            const std::string expected = expectedAt(c, printedLevel(verbose));
            EXPECT_EQ(maskTimes(tee.console), expected);
            EXPECT_EQ(maskTimes(tee.file), expected);
        }
    }
}

TEST(ResultPrinting, TrimmingStopsAtTheFirstNontrivialEntry)
{
    // The last two entries go, and the torsion 3 stops the trimming although the rank beside it is
    // 0. The trivial entry in front stays, or the remaining degrees would shift, so two entries
    // are left.
    HomologyResult r = resultOf({{0, {}}, {0, {3}}, {0, {}}, {0, {}}});
    r.trimTrivialTail();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[1].torsion, std::vector<TorsionCoefficient>{3});
    HomologyResult empty;
    empty.trimTrivialTail();
    EXPECT_TRUE(empty.empty());
}

TEST(ResultPrinting, InserterWritesOnlyTheGroupLines)
{
    std::ostringstream os;
    // The inserter writes the numbers as it finds them: a rank of -1 appears as Z^-1, and a
    // coefficient that occurs twice is written twice. Banner and timing line are not its business.
    os << resultOf({{3, {}}, {-1, {}}, {0, {5, 5}}});
    EXPECT_EQ(os.str(), "  H^0 = Z^3\n  H^1 = Z^-1\n  H^2 = Z/5 + Z/5\n");
}

// ---------------------------------------------------------------- the runner

// The engine of the runner tests: records the handle count it was given
// and returns a copy of `engineAnswer`.
HomologyResult engineAnswer;
// The counters are globals because the engines below are free functions with no other place to
// report to. They keep their values between tests, so each test that checks them has to start from
// a reset.
int engineCalls = 0;
int engineUseCount = 0;

template <int dim>
CRef<HomologyResult> answeringEngine(CRef<CubCellSet<dim>> set)
{
    ++engineCalls;
    // The parameter is taken by value, so the engine's own copy is part of this count.
    engineUseCount = set.useCount();
    // A new object is made on each call because the last handle deletes what it holds; a handle on
    // the global answer itself would end by deleting that.
    return CRef<HomologyResult>(new HomologyResult(engineAnswer));
}

template <int dim>
CRef<HomologyResult> emptyHandleEngine(CRef<CubCellSet<dim>>)
{
    // The call is counted and succeeds; the failure comes later, when the runner reaches through
    // the empty handle.
    ++engineCalls;
    return CRef<HomologyResult>();
}

template <int dim>
CRef<HomologyResult> throwingEngine(CRef<CubCellSet<dim>>)
{
    // Counted before the throw, so the test can see that the engine was really entered.
    ++engineCalls;
    throw std::runtime_error("engine failed");
}

template <int dim>
EngineTable<dim> tableWith(const std::string& name, EngineFunction<dim> f)
{
    // A table of the test's own, apart from the static ones, which the registry test needs to find
    // empty when it starts.
    EngineTable<dim> table;
    table[name] = f;
    return table;
}

// A circle of eight unit squares, and a set of dimension 13 that no loader
// of dimensions 2 to 12 accepts.
const fs::path circleFile = fs::path(ZORVAT_TEST_DATA) / "engine" / "annulus8.cub";
const fs::path cubes13File = fs::path(ZORVAT_TEST_DATA) / "text" / "list_13d.cub";

// Runs one runner call with reportOut captured; returns the error text, or
// "" when the runner returned.
template <int dim>
std::string runCaptured(EngineTable<dim>& table, const fs::path& file, const std::string& engine, int verbose,
                        TeeCapture& tee, bool& enabledAfter)
{
    std::string error;
    try {
        // The temporary string lives until the end of this statement, so the pointer is good for
        // the whole call. EmbDimException is caught before its base std::exception, and the two
        // prefixes let a test tell which kind arrived.
        runHomology<dim>(table, file.string().c_str(), engine, verbose);
    } catch (const EmbDimException& e) {
        error = std::string("EmbDimException: ") + e.what();
    } catch (const std::exception& e) {
        error = std::string("other: ") + e.what();
    }
    // Read before finish, which puts the saved flag back and would hide what the runner left
    // behind. Both steps are also reached after an exception.
    enabledAfter = reportOut.enabled;
    tee.finish();
    return error;
}

template <int dim>
void expectRejectedAsIncorrectEmbDim(const fs::path& file)
{
    auto table = tableWith<dim>("QV", answeringEngine<dim>);
    for (int verbose : {2, 3}) {
        SCOPED_TRACE("dimension " + std::to_string(dim) + " verbose " + std::to_string(verbose));
        // This helper runs outside the fixture, so it has to reset the counter itself.
        engineCalls = 0;
        TeeCapture tee;
        // Starts at the opposite of what is expected at level 2, so the check below cannot pass on
        // an unchanged value.
        bool enabledAfter = true;
        const std::string error = runCaptured<dim>(table, file, "QV", verbose, tee, enabledAfter);
        EXPECT_EQ(error, "EmbDimException: Incorrect embDim");
        // Below level 3 the output is off while the set is loaded and stays off after the failure,
        // so a dimension that does not fit leaves no trace. At level 3 it stays on, which is why
        // the text is compared only for the lower level.
        EXPECT_EQ(enabledAfter, verbose >= 3);
        EXPECT_EQ(engineCalls, 0);
        if (verbose < 3) {
            EXPECT_EQ(tee.console, "");
            EXPECT_EQ(tee.file, "");
        }
    }
}

TEST(Runner, EveryDimensionRejectsA13DimensionalSetAsIncorrectEmbDim)
{
    testsupport::forEachDimension([](auto d) { expectRejectedAsIncorrectEmbDim<decltype(d)::value>(cubes13File); });
}

TEST(Runner, AMissingFileFailsInDimensionTwo)
{
    auto table = tableWith<2>("QV", answeringEngine<2>);
    const fs::path missing = freshPath("missing.txt");
    TeeCapture tee;
    bool enabledAfter = true;
    const std::string error = runCaptured<2>(table, missing, "QV", 2, tee, enabledAfter);
    // The prefix shows that a missing file is no EmbDimException, unlike a set whose dimension
    // does not fit.
    EXPECT_EQ(error, "other: Unable to open file " + missing.string() + " for reading \n");
    EXPECT_EQ(tee.console, "");
}

class RunnerWithLoader : public ::testing::Test {
protected:
    void SetUp() override
    {
        circle = circleFile;
        // Tests of this fixture compare the number of calls with a total, so calls from earlier
        // tests must not be left in it.
        engineCalls = 0;
        engineUseCount = 0;
    }
    fs::path circle;
};

TEST_F(RunnerWithLoader, PrintsTheTrimmedEngineResultAtEveryLevel)
{
    auto table = tableWith<2>("QV", answeringEngine<2>);
    for (const auto& c : printCases()) {
        // The engine hands back the untrimmed result, so the expected text comes out only if the
        // runner trims before printing.
        engineAnswer = c.result;
        for (int verbose : allLevels) {
            SCOPED_TRACE(std::string(c.name) + " verbose " + std::to_string(verbose));
            TeeCapture tee;
            bool enabledAfter = false;
            const std::string error = runCaptured<2>(table, circle, "QV", verbose, tee, enabledAfter);
            EXPECT_EQ(error, "");
            // After a success the output is on at all levels, including those below 3 that keep it
            // off during loading. The variable starts as false, so the runner must have been read.
            EXPECT_TRUE(enabledAfter);
            EXPECT_EQ(engineUseCount, 2); // the runner's handle and the engine's copy
            const std::string expected = expectedAt(c, printedLevel(verbose));
            const std::string console = maskTimes(tee.console);
            const std::string file = maskTimes(tee.file);
            if (verbose >= 3) {
                // The loader's progress lines come first, in both copies.
                ASSERT_GE(console.size(), expected.size());
                // The size check above keeps the subtraction from wrapping around when the output
                // is too short. Only the end is compared, as the length of the progress text is
                // not fixed here.
                EXPECT_EQ(console.substr(console.size() - expected.size()), expected);
                ASSERT_GE(file.size(), expected.size());
                EXPECT_EQ(file.substr(file.size() - expected.size()), expected);
            } else {
                EXPECT_EQ(console, expected);
                EXPECT_EQ(file, expected);
            }
        }
    }
    // Seven results at seven levels make 49 calls, one for each run: no run skips the engine or
    // calls it twice.
    EXPECT_EQ(engineCalls, static_cast<int>(printCases().size() * allLevels.size()));
}

TEST_F(RunnerWithLoader, AnUnknownEngineIsABadEngineBeforeAnythingIsPrinted)
{
    auto table = tableWith<2>("QV", answeringEngine<2>);
    // Besides a strange name, one that differs only in case and an empty one are tried. The empty
    // one leaves two blanks in a row in the message.
    for (const std::string name : {"XYZ", "qv", ""}) {
        SCOPED_TRACE(name);
        TeeCapture tee;
        bool enabledAfter = true;
        const std::string error = runCaptured<2>(table, circle, name, 2, tee, enabledAfter);
        EXPECT_EQ(error, "EmbDimException: Bad engine: " + name + " not known or not supported for this dimension\n");
        // The output is still off at this point, as it is after a failed load, so a refused engine
        // prints nothing in either copy.
        EXPECT_FALSE(enabledAfter);
        EXPECT_EQ(tee.console, "");
        EXPECT_EQ(tee.file, "");
    }
    EXPECT_EQ(engineCalls, 0);
}

TEST_F(RunnerWithLoader, EngineFailuresPassThroughUnchanged)
{
    auto emptyTable = tableWith<2>("QV", emptyHandleEngine<2>);
    auto throwingTable = tableWith<2>("QV", throwingEngine<2>);
    {
        TeeCapture tee;
        bool enabledAfter = true;
        // The text is that of the handle's own error, passed on without a change. The console
        // stays empty because the banner comes only once there is a result to print.
        EXPECT_EQ(runCaptured<2>(emptyTable, circle, "QV", 2, tee, enabledAfter),
                  "other: CRef::operator() : null reference");
        EXPECT_EQ(tee.console, "");
    }
    {
        TeeCapture tee;
        bool enabledAfter = true;
        EXPECT_EQ(runCaptured<2>(throwingTable, circle, "QV", 1, tee, enabledAfter), "other: engine failed");
        EXPECT_EQ(tee.console, "");
    }
    // One call for each of the two engines: a failing engine is not tried again.
    EXPECT_EQ(engineCalls, 2);
}

} // namespace
