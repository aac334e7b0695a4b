// The dimension probe and the error handlers of the computation, driven by a
// runner of the test's own.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "shell/Computation.h"

namespace {

// One scenario for runComputation: behaviour stands in for the runner and either returns, which
// accepts the dimension, or throws. The two fields after it are what the test must then observe.
struct ProbeCase {
    const char* name;
    std::function<void(int)> behaviour; // called with the dimension tried
    // Compared as a whole sequence, so a dimension that is skipped, tried twice or tried after the
    // probe should have stopped fails the case.
    std::vector<int> dimensionsTried;
    std::string output; // empty when a dimension accepted the file
};

// Throws below accepted and returns from there on: notBelow(d, 5) throws for 2, 3 and 4 and
// returns at 5. With 13 it throws for the whole range 2 to 12.
void notBelow(int dim, int accepted)
{
    // Built from the message alone, without a found dimension, so the probe goes on to the next
    // dimension.
    if (dim < accepted)
        throw EmbDimException("Incorrect embDim");
}

std::vector<ProbeCase> probeCases()
{
    // The expected sequence when nothing stops the probe early. It also fits the case where 12
    // accepts, so there the output and the status tell success from failure.
    const std::vector<int> all = {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    return {
        {"first dimension accepts", [](int) {}, {2}, ""},
        {"dimension five accepts", [](int d) { notBelow(d, 5); }, {2, 3, 4, 5}, ""},
        {"dimension twelve accepts", [](int d) { notBelow(d, 12); }, all, ""},
        {"no dimension accepts", [](int d) { notBelow(d, 13); }, all,
         "Caught exception: QV is incorrect or not available for this dimension.\n\n"},
        // What the reader found: a fault at the file's own dimension ends the
        // probe with the reader's message; a dimension outside 2 to 12 is said.
        {"a fault at the dimension found",
         [](int d) { throw EmbDimException("Incorrect embDim", 4, d < 4 ? "mismatch" : "Found box on line 7"); },
         {2, 3, 4},
         "Caught exception: Found box on line 7\n"},
        {"a fault at the first dimension",
         [](int) { throw EmbDimException("Incorrect embDim", 2, "typo"); },
         {2},
         "Caught exception: typo\n"},
        {"dimension thirteen found", [](int) { throw EmbDimException("Incorrect embDim", 13, "mismatch"); }, all,
         "Caught exception: QV is incorrect or not available for this dimension.\n"
         "The file has embedding dimension 13; the dimensions 2 to 12 are supported.\n\n"},
        {"dimension one found after unknown ones",
         [](int d) { throw EmbDimException("Incorrect embDim", d < 5 ? EmbDimException::unknownDim : 1, "mismatch"); },
         all,
         "Caught exception: QV is incorrect or not available for this dimension.\n"
         "The file has embedding dimension 1; the dimensions 2 to 12 are supported.\n\n"},
        {"a dimension in range found but never faulted",
         [](int d) { throw EmbDimException("Incorrect embDim", d == 2 ? EmbDimException::unknownDim : 2, "mismatch"); },
         all, "Caught exception: QV is incorrect or not available for this dimension.\n\n"},
        {"another dimension message stops the probe",
         [](int d) {
             // Dimension 2 throws the ordinary message and the probe moves on; at 3 this returns
             // and the next statement throws the message that stops it. That message ends in a
             // line end and the report adds another, hence two in the expected text.
             notBelow(d, 3);
             throw EmbDimException("Bad engine: X not known or not supported for this dimension\n");
         },
         {2, 3},
         "Caught exception: Bad engine: X not known or not supported for this dimension\n\n"},
        {"standard exception",
         [](int) { throw std::runtime_error("disk on fire"); },
         {2},
         "Caught exception: disk on fire\n"},
        {"thrown string",
         [](int d) {
             // Lets 2 and 3 fail in the ordinary way, so the string is thrown at 4, when the probe
             // is already under way.
             notBelow(d, 4);
             throw std::string("a string");
         },
         {2, 3, 4},
         "Caught exception: a string\n"},
        {"thrown character string", [](int) { throw "characters"; }, {2}, "Caught exception: characters\n"},
        {"anything else", [](int) { throw 42; }, {2}, "Caught an unknown exception: \n"},
    };
}

} // namespace

TEST(DimensionProbe, TriesDimensionsInOrderAndReportsEveryKindOfError)
{
    for (const ProbeCase& c : probeCases()) {
        SCOPED_TRACE(c.name);
        std::vector<int> tried;
        // The stream is shared by the whole program, so it is reset in each round and no case
        // depends on what the one before left behind.
        reportOut.enabled = false; // errors show whatever the level left
        testing::internal::CaptureStdout();
        const int status = runComputation(
            [&](const EngineRegistry&, int dim) {
                // Recorded before behaviour runs, because behaviour may throw and the attempt
                // would then be missing from the list.
                tried.push_back(dim);
                c.behaviour(dim);
            },
            "QV");
        // Ends the capture before the expectations, so their own failure messages reach the real
        // console.
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(tried, c.dimensionsTried);
        EXPECT_EQ(out, c.output);
        // Every reported error is a failure for the caller.
        EXPECT_EQ(status, c.output.empty() ? 0 : 1);
    }
    reportOut.enabled = false;
}

TEST(DimensionProbe, FinalMessageNamesTheEngine)
{
    // The other test runs with the stream disabled; here it is enabled and the error must still
    // appear once, in the same form.
    reportOut.enabled = true;
    testing::internal::CaptureStdout();
    const int status =
        runComputation([](const EngineRegistry&, int) { throw EmbDimException("Incorrect embDim"); }, "XYZ");
    EXPECT_EQ(status, 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Caught exception: XYZ is incorrect or not available for this dimension.\n\n");
    reportOut.enabled = false;
}

TEST(DimensionProbe, RunnerSeesFilledEngineTables)
{
    // Starts false, so a run that does not call the runner at all fails the test.
    bool sawQV = false;
    // The runner returns at the first dimension, 2, yet it looks into the table of dimension 7:
    // the tables must be filled beyond the dimension being tried.
    const int status = runComputation(
        [&](const EngineRegistry& registry, int) { sawQV = registry.table<7>().count("QV") == 1; }, "QV");
    EXPECT_TRUE(sawQV);
    EXPECT_EQ(status, 0);
}
