// The loader of one embedding dimension, called directly: the kind of file
// from its first bytes, the re-reads in the set notation, its statistics and
// its errors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cellsets/readCubCellSet.h"
#include "test_loader_support.h"

using namespace loadertest;

namespace {

const std::string data = ZORVAT_TEST_DATA;

struct Loaded {
    std::string error;   // "" when the load succeeded
    std::string printed; // what the loader printed at verbose 3
    std::int64_t cells = 0;
};

template <int dim>
Loaded load(const std::string& file, bool verbose = true)
{
    Loaded l;
    reportOut.enabled = verbose;
    testing::internal::CaptureStdout();
    try {
        CRef<CubCellSet<dim>> set = readCubCellSet<dim>(file.c_str());
        l.cells = set().cardinality();
    } catch (const EmbDimException& e) {
        l.error = std::string("EmbDim: ") + e.what();
    } catch (const std::exception& e) {
        l.error = e.what();
    }
    l.printed = maskTimes(testing::internal::GetCapturedStdout());
    reportOut.enabled = false;
    return l;
}

} // namespace

TEST(Loader, TextFilesOfEveryForm)
{
    struct Case {
        std::string file;
        std::string printed;
    };
    const std::vector<Case> twoDim = {
        {"text/list_2d.cub", stats(18, "7 3 ", 85)},
        {"text/list_negative_2d.cub", stats(15, "5 3 ", 100)},
        {"text/set_full_2d.cub", stats(15, "5 3 ", 100)},
        // Cubes that are not all full: closures, after a leading comment.
        {"text/set_cubes_2d.cub", stats(15, "9 3 ", 55)},
        // Cells, each alone.
        {"text/set_cells_2d.cub", stats(3, "3 3 ", 33)},
    };
    for (const Case& c : twoDim) {
        const Loaded l = load<2>(data + "/" + c.file);
        EXPECT_EQ(l.error, "") << c.file;
        EXPECT_EQ(l.printed, readingLine + c.printed) << c.file;
    }
    EXPECT_EQ(load<3>(data + "/text/lines_3d.cub").printed, readingLine + stats(63, "5 5 3 ", 84));
    EXPECT_EQ(load<3>(data + "/text/set_cells_3d.cub").printed, readingLine + stats(1, "3 1 1 ", 33));
    EXPECT_EQ(load<5>(data + "/text/list_header_5d.cub").printed, readingLine + stats(485, "5 5 5 5 5 ", 15));
    EXPECT_EQ(load<5>(data + "/text/list_5d.cub").printed, readingLine + stats(405, "3 3 3 3 5 ", 100));
}

// Every dimension but the right one refuses the file with the probe's signal.
TEST(Loader, DimensionProbeOnText)
{
    EXPECT_EQ(load<2>(data + "/text/list_5d.cub").error, "EmbDim: Found box of dimension 5 but 2 expected!");
    EXPECT_EQ(load<4>(data + "/text/list_5d.cub").error, "EmbDim: Found box of dimension 5 but 4 expected!");
    EXPECT_EQ(load<6>(data + "/text/list_header_5d.cub").error, "EmbDim: Declared dimension is 5 but must be 6! \n");
    EXPECT_EQ(load<2>(data + "/text/lines_3d.cub").error,
              "EmbDim: Found box of dimension 3 different from expected 2 when reading a cubfile!");
    // A set of cells read again as cells has the wrong dimension.
    EXPECT_EQ(
        load<2>(data + "/text/set_cells_3d.cub").error,
        "EmbDim: operator>>(istream&,EuclBitSetT<P_BitSet,dim>::importRepSetOfElementaryCube): incorrect embedding dimension");
    EXPECT_EQ(
        load<3>(data + "/text/set_cubes_2d.cub").error,
        "EmbDim: operator>>(istream&,EuclBitSetT<P_BitSet,dim>::importRepSetOfElementaryCube): incorrect embedding dimension");
    EXPECT_EQ(load<12>(data + "/text/list_13d.cub").error, "EmbDim: Found box of dimension 13 but 12 expected!");
    // Nothing is printed for a dimension that refuses the file.
    EXPECT_EQ(load<2>(data + "/text/list_5d.cub").printed, "");
}

TEST(Loader, Errors)
{
    const std::string missing = data + "/loader/no such file";
    struct Case {
        std::string file, error;
    };
    const std::vector<Case> cases = {
        {missing, "Unable to open file " + missing + " for reading \n"},
        {data + "/loader/empty.txt", "cubfile seems to be empty!"},
        {data + "/loader/one_byte.txt", "cubfile seems to be empty!"},
        {data + "/loader/header_only.cub", "An empty set found on input "},
        // The re-read as cells ends the run with the cell reader's error.
        {data + "/loader/bad_cell_set.cub",
         "ElementaryOneDimCell::operator>>: '[' followed by a nondegenerate cell found"},
        {data + "/loader/bad_interval.cub", "ElementaryOneDimCell::operator>>: Non elementary interval found"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(load<2>(c.file).error, c.error) << c.file;
        // Errors are raised at every verbose level, and nothing is printed.
        const Loaded quiet = load<2>(c.file, false);
        EXPECT_EQ(quiet.error, c.error) << c.file;
        EXPECT_EQ(quiet.printed, "") << c.file;
    }
}

// A first byte 'B' is a bitmap, never text.
TEST(Loader, FirstByteBIsABitmap)
{
    const Loaded b = load<3>(data + "/loader/b_text.txt");
    EXPECT_NE(b.error, "");
    EXPECT_EQ(b.error.find("cubfile"), std::string::npos) << b.error;
    EXPECT_EQ(b.error.find("Got file type"), 0u) << b.error;
    EXPECT_EQ(load<2>(data + "/loader/b_text.txt").error.rfind("EmbDim: ", 0), 0u);
    const Loaded one = load<3>(data + "/loader/one_b.bin");
    EXPECT_NE(one.error, "");
    EXPECT_EQ(one.error.find("cubfile"), std::string::npos) << one.error;
}

template <int dim>
void expectOneFullCube(const TempDir& dir)
{
    const std::string name = dir.file("one" + std::to_string(dim) + ".bmd");
    writeFile(name, oneFullCubeBmd(dim));
    const Loaded l = load<dim>(name);
    EXPECT_EQ(l.error, "") << dim;
    EXPECT_EQ(l.printed, oneFullCubeStats(dim)) << dim;
    EXPECT_EQ(load<dim - 1>(name).error.rfind("EmbDim: ", 0), 0u) << dim;
}

TEST(Loader, BmdFilesOfFullCubesInEveryDimension)
{
    TempDir dir;
    testsupport::forEachDimension<3>([&](auto d) { expectOneFullCube<decltype(d)::value>(dir); });
}

TEST(Loader, BmdFilesOfCellsKeepTheirGrid)
{
    TempDir dir;
    const std::string cells = dir.file("cells.bmd");
    // An edge with its two end vertices on a 3 x 1 x 1 grid, axis 0 padded.
    writeFile(cells, bmdBytes('B', 'R', {3, 1, 1}, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}));
    const Loaded l = load<3>(cells);
    EXPECT_EQ(l.error, "");
    EXPECT_EQ(l.printed, stats(3, "3 1 1 ", 100));
    // At dimension 2 the BMP reader refuses it.
    EXPECT_EQ(load<2>(cells).error.rfind("EmbDim: ", 0), 0u);

    const std::string seven = dir.file("seven.bmd");
    writeFile(seven, bmdBytes('B', 'R', std::vector<int>(7, 2), {std::vector<int>(7, 1)}));
    EXPECT_EQ(load<7>(seven).printed, stats(1, "2 2 2 2 2 2 2 ", 0));

    const std::string empty = dir.file("empty.bmd");
    writeFile(empty, bmdBytes('B', 'D', {4, 4, 4}, {}));
    EXPECT_EQ(load<3>(empty).error, "An empty set found on input ");
}

TEST(Loader, BmpPictures)
{
    TempDir dir;
    const std::string two = dir.file("two.bmp");
    writeFile(two, bmpBytes(3, 1, {{0, 0}, {2, 0}}));
    const Loaded l = load<2>(two);
    EXPECT_EQ(l.error, "");
    EXPECT_EQ(l.printed, stats(18, "7 3 ", 85));

    const std::string block = dir.file("block.bmp");
    writeFile(block, bmpAllSet(40, 2));
    EXPECT_EQ(load<2>(block).printed, stats(81 * 5, "81 5 ", 100));

    const std::string blank = dir.file("blank.bmp");
    writeFile(blank, bmpBytes(8, 8, {}));
    EXPECT_EQ(load<2>(blank).error, "An empty set found on input ");
}

// Counts beyond the int range print as they are.
TEST(Loader, StatisticsOfVeryLargeSets)
{
    CubCellSet<2> set(0, false);
    set.actualBitWidth0 = 100000;
    set.paddedBitWidth[1] = 50000;
    reportOut.enabled = true;
    testing::internal::CaptureStdout();
    loader::printStatistics<2>(set, 4000000000LL);
    const std::string printed = testing::internal::GetCapturedStdout();
    reportOut.enabled = false;
    EXPECT_EQ(printed, stats(4000000000LL, "100000 50000 ", 80));
}
