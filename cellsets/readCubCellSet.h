#pragma once
// The loader of one embedding dimension: any input file becomes a non-empty
// cubical cell set. The first two bytes tell the kind: 'B','R' a bmd file of
// cells, 'B' and anything else a bitmap of full cubes, every other file text.
// A text file goes to the cube-file reader first; a set in the set notation
// that the reader refuses as full cubes is read once more as a set of cubes
// (a cube not full) or of cells (a factor in the cell notation). Sets of
// cells, from text or from a bmd file of cells, must form a chain complex.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <ios>
#include <stdexcept>
#include <string>
#include <system_error>
#include <type_traits>

#include "bitsets/BitSet.h"
#include "bitsets/EuclBitSetT.h"
#include "cellsets/BoundaryFault.h"
#include "cellsets/CubCellSetT.h"
#include "cellsets/ElementaryCell.h"
#include "cubetext/CubeFileReader.h"
#include "cubetext/ElementaryCube.h"
#include "cubetext/RepSet.h"
#include "shell/CRef.h"
#include "shell/EmbeddingDimensions.h"
#include "shell/Exceptions.h"
#include "shell/Stopwatch.h"
#include "shell/ofstreamcout.h"

namespace loader {

// Cells taken one by one need not form a chain complex; cubes with their
// faces always do. shift: the doubled input coordinate of grid point 0.
template <int dim>
void refuseUnlessChainComplex(const CubCellSet<dim>& cells, const std::int64_t* shift)
{
    refuseBoundaryFault(CellGrid<dim>(cells), shift);
}

// Reads the set notation from the start of the file again, past the same
// leading comments and blanks that the first reading skipped, and builds the
// cell set of it into result.
template <class ESET, int dim>
void rereadAsSet(std::ifstream& file, std::streampos start, CubCellSet<dim>& result)
{
    file.clear();
    file.seekg(start);
    firstSignificant(file);
    std::int64_t shift[dim] = {};
    CubCellSet<dim> built(0, false);
    {
        const RepSet<ESET> set = readSetOfDimension<ESET>(file, dim);
        int lower[dim] = {}, upper[dim] = {};
        set.enclosingBox(lower, upper);
        for (int i = 0; i < dim; ++i)
            shift[i] = 2 * std::int64_t(lower[i]);
        CubCellSet<dim> cells(set);
        built.swap(cells);
    }
    if (std::is_same<ESET, ElementaryCell>::value)
        refuseUnlessChainComplex(built, shift);
    result.swap(built);
}

// Refuses a box of full cubes whose cell grid cannot be built, before the
// bits of the cubes are allocated.
template <int dim>
void checkCubeBox(const int* widths)
{
    // A box of width 0 holds no cube, and so no grid; a negative width is
    // left to the bit set, whose message names it.
    for (int i = 0; i < dim; ++i)
        if (widths[i] <= 0)
            return;
    int gridWidths[dim];
    CubCellSet<dim>::cellGridWidths(widths, gridWidths);
}

// The cells of the full cubes, each with all its faces. A set without cubes
// leaves the result empty, so its box, however large it is declared, never
// becomes a grid of cells.
template <int dim>
void buildFromCubes(const EuclBitSetT<BitSet, dim>& cubes, CubCellSet<dim>& result)
{
    if (cubes.isEmpty())
        return;
    CubCellSet<dim> built(cubes);
    result.swap(built);
}

template <int dim>
void readTextFile(const char* fileName, std::ios_base::iostate stateAfterProbe, CubCellSet<dim>& result)
{
    Stopwatch sw;
    std::ifstream file(fileName);
    // The reopened stream keeps the state of the probe, so a file of fewer
    // than two bytes reaches the reader at its end.
    file.setstate(stateAfterProbe);
    const std::streampos start = file.tellg();
    enum class Reread { none, asCubes, asCells } reread = Reread::none;
    try {
        EuclBitSetT<BitSet, dim> cubes(0, true);
        CubeFileReader<BitSet, dim>(file, cubes, checkCubeBox<dim>).read();
        buildFromCubes(cubes, result);
    } catch (const std::ios_base::failure&) {
        reread = Reread::asCells;
    } catch (const DimException&) {
        reread = Reread::asCubes;
    }
    if (reread == Reread::asCubes)
        rereadAsSet<ElementaryCube, dim>(file, start, result);
    else if (reread == Reread::asCells)
        rereadAsSet<ElementaryCell, dim>(file, start, result);
    file.close();
    reportOut << "Reading completed in " << sw << std::endl;
}

// The readers open the file again by its name, and a text file may be read
// twice, which only a regular file allows; a pipe or a device would block the
// opening or never end. So anything else is refused by its status (links
// followed), before it is opened. A name that cannot be looked up is left
// to the opening, which reports it.
inline void refuseIfNotRegularFile(const char* fileName)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::file_type type = fs::status(fileName, ec).type();
    if (ec || type == fs::file_type::regular)
        return;
    const char* kind = type == fs::file_type::directory   ? "a directory"
                       : type == fs::file_type::fifo      ? "a pipe"
                       : type == fs::file_type::character ? "a character device"
                       : type == fs::file_type::block     ? "a block device"
                       : type == fs::file_type::socket    ? "a socket"
                                                          : "of another kind";
    std::string msg;
    msg << "The input " << fileName << " is " << kind << ", not a regular file: only a regular file can be read";
    throw std::runtime_error(msg);
}

template <int dim>
void printStatistics(const CubCellSet<dim>& cells, std::int64_t n)
{
    reportOut << "Found " << n << " cells with enclosing box: (";
    long double volume = 1;
    for (int i = 0; i < dim; ++i) {
        const int w = i == 0 ? cells.actualBitWidth0 : cells.paddedBitWidth[i];
        volume *= w;
        reportOut << w << " ";
    }
    reportOut << ")\nCovering is: " << static_cast<int>(n / volume * 100) << "%\n";
}

} // namespace loader

template <int dim>
CRef<CubCellSet<dim>> readCubCellSet(const char* fileName)
{
    using CellSet = CubCellSet<dim>;
    CRef<CellSet> result(new CellSet(0, false));

    loader::refuseIfNotRegularFile(fileName);
    std::ifstream file(fileName);
    if (!file.good()) {
        std::string msg;
        msg << "Unable to open file " << fileName << " for reading \n";
        throw std::runtime_error(msg);
    }
    const int first = file.get();
    const int second = file.get();
    const std::ios_base::iostate stateAfterProbe = file.rdstate();
    file.close();

    if (first == 'B' && second == 'R') {
        CellSet read(0, false);
        read.readBitmapFile(fileName);
        const std::int64_t noShift[dim] = {};
        loader::refuseUnlessChainComplex(read, noShift);
        result().swap(read);
    } else if (first == 'B') {
        EuclBitSetT<BitSet, dim> cubes(0, true);
        cubes.readBitmapFile(fileName, loader::checkCubeBox<dim>);
        loader::buildFromCubes(cubes, result());
    } else {
        loader::readTextFile<dim>(fileName, stateAfterProbe, result());
    }

    const std::int64_t n = result().cardinality();
    if (n == 0)
        throw std::runtime_error("An empty set found on input ");
    loader::printStatistics<dim>(result(), n);
    return result;
}

// Built once, in cellsets/readCubCellSet.cpp, for every embedding dimension.
#define ZORVAT_INSTANTIATE(d) extern template CRef<CubCellSet<d>> readCubCellSet<d>(const char*);
ZORVAT_FOR_EACH_EMB_DIM(ZORVAT_INSTANTIATE)
#undef ZORVAT_INSTANTIATE
