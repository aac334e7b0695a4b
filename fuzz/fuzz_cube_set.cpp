// The set notation: the cube-file reader's set form, then the sets of cubes
// and of cells that the loader reads again, and the cell sets built of them.
#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "cellsets/CubCellSetT.h"
#include "cellsets/ElementaryCell.h"
#include "cubetext/ElementaryCube.h"
#include "cubetext/RepSet.h"
#include "fuzz/TextTarget.h"

namespace {

using namespace fuzzsupport;

// Reads the text as a RepSet of ESET and builds the cell set of the dimension found. A text
// refused by the reader simply ends the call.
template <class ESET>
void readSetAndBuild(const std::string& text)
{
    RepSet<ESET> set;
    std::istringstream in(text);
    try {
        in >> set;
    } catch (const std::exception&) {
        return;
    }
    const int n = set.embDim();
    if (n < minEmbDim || n > maxEmbDim)
        return;
    std::vector<int> lower(std::size_t(n), 0), upper(std::size_t(n), 0);
    set.enclosingBox(lower.data(), upper.data());
    // Summed up in double, since the spans could overflow int. Corners 0 and 3 on axis 0 give 2 *
    // 3 + 1 = 7 bits, padded to 32.
    double bits = 1;
    for (int i = 0; i < n; ++i)
        bits *= (i == 0 ? padded32(2.0 * (double(upper[i]) - lower[i]) + 1) : 2.0 * (double(upper[i]) - lower[i]) + 1);
    if (bits > maxGridBits)
        return;
    // The dimension is known only at run time, so the walk returns false until dim equals n.
    forDimensionsFrom<minEmbDim>([&set, n](auto d) {
        constexpr int dim = decltype(d)::value;
        if (dim != n)
            return false;
        try {
            CubCellSet<dim> cells(set);
            // A failed check still ends the process, because finding() aborts and throws nothing
            // the catch could swallow.
            checkPointsInBox(cells);
        } catch (const std::exception&) {
        }
        return true;
    });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::size_t first = firstSignificant(data, size);
    if (first == size || data[first] != '{')
        return 0; // another form
    // This bound guards the cube-file reader only; readSetAndBuild applies its own to the box it
    // finds.
    if (textGridBits(data, size) <= maxGridBits)
        readCubeFile(data, size);
    const std::string rest(reinterpret_cast<const char*>(data) + first, size - first);
    readSetAndBuild<ElementaryCube>(rest);
    readSetAndBuild<ElementaryCell>(rest);
    return 0;
}
