#pragma once
// The loader of one embedding dimension: any input file becomes a non-empty
// cubical cell set. The first two bytes tell the kind: 'B','R' a bmd file of
// cells, 'B' and anything else a bitmap of full cubes, every other file text.
// A text file goes to the cube-file reader first; a set in the set notation
// that the reader refuses as full cubes is read once more as a set of cubes
// (a cube not full) or of cells (a factor in the cell notation).
#include <cstdint>
#include <fstream>
#include <ios>
#include <stdexcept>
#include <string>

#include "bitsets/BitSet.h"
#include "bitsets/EuclBitSetT.h"
#include "cellsets/CubCellSetT.h"
#include "cellsets/ElementaryCell.h"
#include "cubetext/CubeFileReader.h"
#include "cubetext/ElementaryCube.h"
#include "cubetext/RepSet.h"
#include "shell/CRef.h"
#include "shell/Exceptions.h"
#include "shell/Stopwatch.h"
#include "shell/ofstreamcout.h"

namespace loader {

// Reads the set notation from the start of the file again, past the same
// leading comments and blanks that the first reading skipped, and builds the
// cell set of it into result.
template <class ESET, int dim>
void rereadAsSet(std::ifstream& file, std::streampos start, CubCellSet<dim>& result)
{
    file.clear();
    file.seekg(start);
    firstSignificant(file);
    CubCellSet<dim> built(readSetOfDimension<ESET>(file, dim));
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
extern template CRef<CubCellSet<2>> readCubCellSet<2>(const char*);
extern template CRef<CubCellSet<3>> readCubCellSet<3>(const char*);
extern template CRef<CubCellSet<4>> readCubCellSet<4>(const char*);
extern template CRef<CubCellSet<5>> readCubCellSet<5>(const char*);
extern template CRef<CubCellSet<6>> readCubCellSet<6>(const char*);
extern template CRef<CubCellSet<7>> readCubCellSet<7>(const char*);
extern template CRef<CubCellSet<8>> readCubCellSet<8>(const char*);
extern template CRef<CubCellSet<9>> readCubCellSet<9>(const char*);
extern template CRef<CubCellSet<10>> readCubCellSet<10>(const char*);
extern template CRef<CubCellSet<11>> readCubCellSet<11>(const char*);
extern template CRef<CubCellSet<12>> readCubCellSet<12>(const char*);
