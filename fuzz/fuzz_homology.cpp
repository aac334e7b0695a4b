// The whole road from file bytes to printed homology, at verbose=0. Besides
// crashes it checks the printed line: its form, and that the alternating sum
// of the Betti numbers is the Euler characteristic of the cell set read,
// whenever that set is closed under faces.
#include <cstdint>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "cellsets/readCubCellSet.h"
#include "fuzz/FuzzSupport.h"
#include "shell/Computation.h"
#include "shell/ofstreamcout.h"

namespace {

using namespace fuzzsupport;

// The Betti numbers of a verbose=0 line ("\n", then "b " per dimension),
// false when the run ended in an error message instead.
bool parseBettiLine(const std::string& out, std::vector<long long>& betti)
{
    if (out.rfind("Caught ", 0) == 0)
        return false;
    if (out.size() < 2 || out.front() != '\n' || out.back() != '\n')
        finding("verbose=0 printed [" + out + "]");
    std::istringstream in(out.substr(1, out.size() - 2));
    std::string word;
    while (in >> word) {
        if (word.find_first_not_of("0123456789") != std::string::npos)
            finding("verbose=0 printed [" + out + "]");
        betti.push_back(std::stoll(word));
    }
    if (betti.empty() || betti.back() != 0 || out.substr(out.size() - 3) != "0 \n")
        finding("verbose=0 line does not end in \"0 \": [" + out + "]");
    return true;
}

// The Euler characteristic of the cell set the loader reads from file, and
// whether that set holds every face of its cells.
template <int dim>
bool eulerOfClosedSet(const char* file, long long& euler)
{
    const CRef<CubCellSet<dim>> handle = readCubCellSet<dim>(file);
    const CubCellSet<dim>& cells = handle();
    euler = 0;
    for (typename CubCellSet<dim>::PointCoordIter it(cells); it < cells.bitEnd(); ++it) {
        int x[dim];
        int open = 0;
        for (int i = 0; i < dim; ++i)
            x[i] = it.coord(i);
        for (int i = 0; i < dim; ++i) {
            if (x[i] % 2 == 0)
                continue;
            ++open;
            for (int step : {-1, 1}) {
                x[i] += step;
                const bool present = cells.getPoint(x);
                x[i] -= step;
                if (!present)
                    return false;
            }
        }
        euler += open % 2 == 0 ? 1 : -1;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const bool bitmap = size >= 1 && data[0] == 'B';
    if ((bitmap ? bitmapGridBits(data, size) : textGridBits(data, size)) > maxGridBits)
        return 0;
    static std::streambuf* const console = std::cout.rdbuf();
    static const bool opened = [] {
        reportOut.open("/dev/null");
        return reportOut.is_open();
    }();
    (void)opened;

    const char* file = asFile(data, size);
    std::ostringstream printed;
    std::cout.rdbuf(printed.rdbuf());
    runComputation(std::string(file), "QV", 0);
    std::cout.rdbuf(console);

    std::vector<long long> betti;
    if (!parseBettiLine(printed.str(), betti))
        return 0;
    long long alternating = 0;
    for (std::size_t q = 0; q < betti.size(); ++q)
        alternating += q % 2 == 0 ? betti[q] : -betti[q];

    reportOut.enabled = false;
    bool closed = false;
    long long euler = 0;
    forDimensionsFrom<minEmbDim>([&](auto d) {
        try {
            closed = eulerOfClosedSet<decltype(d)::value>(file, euler);
        } catch (const EmbDimException&) {
            return false;
        } catch (const std::exception& e) {
            finding(std::string("the loader fails on a file that gave a result: ") + e.what());
        }
        return true;
    });
    if (closed && euler != alternating)
        finding("Euler characteristic " + std::to_string(euler) + " but Betti numbers [" + printed.str() + "]");
    return 0;
}
