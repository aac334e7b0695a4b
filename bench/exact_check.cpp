// The Z/p oracle on one input beside the program's own answer: loads the
// file as the program does, builds the complex after the collapses, gives
// its dimensions over Z/2, Z/3, Z/5 and Z/(2^31 - 1) with the time each took,
// and compares them with the "H^k = ..." lines of a saved program output
// through the universal coefficient theorem.
// usage: exact_check FILE DIM [OUTPUT] [--whole] [--boundaries]
//   OUTPUT  what the program printed (report.txt or its standard output);
//           without it, or without H lines in it, only the oracle runs
//   --whole the complex of every cell of the set, no collapse made (a
//           larger complex, to time the oracle)
//   --boundaries eliminate the boundaries instead of the coboundaries (the
//           same ranks: a cross-check, slow on complexes left by collapses)
// Exit status: 0 agreement or nothing to compare, 1 a difference, 2 usage.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "cellsets/readCubCellSet.h"
#include "algebra/ExactHomology.h"
#include "engine/CoreductionEngine.h"
#include "shell/EmbeddingDimensions.h"
#include "shell/ofstreamcout.h"
#include "tests/test_zp_oracle.h"

namespace {

// A torsion coefficient as the program printed it, of any length: the
// oracle comparison needs only its residues.
struct DecimalText {
    std::string digits;
    long operator%(long p) const
    {
        long r = 0;
        for (char c : digits)
            r = static_cast<long>((static_cast<long long>(r) * 10 + (c - '0')) % p);
        return r;
    }
};

struct PrintedEntry {
    long long betti = 0;
    std::vector<DecimalText> torsion;
};

// The H lines of a program output, by dimension; empty when there are none.
std::vector<PrintedEntry> readHomologyLines(const char* path, bool& opened)
{
    std::ifstream in(path);
    opened = static_cast<bool>(in);
    std::vector<PrintedEntry> result;
    const std::regex line(R"(^\s*H\^([0-9]+) = (.*)$)");
    const std::regex free(R"(^Z\^([0-9]+)$)");
    const std::regex torsion(R"(^Z/([0-9]+)$)");
    std::string text;
    while (std::getline(in, text)) {
        std::smatch m;
        if (!std::regex_match(text, m, line))
            continue;
        const std::size_t k = std::stoul(m[1]);
        if (result.size() < k + 1)
            result.resize(k + 1);
        PrintedEntry& e = result[k];
        e = PrintedEntry();
        const std::string group = m[2];
        if (group == "0")
            continue;
        std::size_t start = 0;
        while (start <= group.size()) {
            std::size_t plus = group.find(" + ", start);
            if (plus == std::string::npos)
                plus = group.size();
            const std::string term = group.substr(start, plus - start);
            std::smatch t;
            if (std::regex_match(term, t, free))
                e.betti = std::stoll(t[1]);
            else if (std::regex_match(term, t, torsion))
                e.torsion.push_back({t[1]});
            else
                std::fprintf(stderr, "exact_check: unread term \"%s\" in H^%zu\n", term.c_str(), k);
            start = plus + 3;
        }
    }
    return result;
}

std::string dimsText(const std::vector<std::int64_t>& dims)
{
    std::string s;
    for (std::int64_t d : dims)
        s += (s.empty() ? "" : " ") + std::to_string(d);
    return s;
}

// The coefficients each order of pairs needed: the tier, and beyond 32 bits
// the largest coefficient met (in bits) and the step where it arose.
// `Build`: callable without arguments, giving the complex anew.
template <class Build>
void printCoefficientFigures(Build build)
{
    for (bool specified : {true, false}) {
        specifiedPairOrder = specified;
        const auto t0 = std::chrono::steady_clock::now();
        homologyInTiers(homologyStep, build);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        const CoefficientFigures& f = coefficientFigures;
        std::printf("%s: %s coefficients", specified ? "first-found walk (verbose 3)" : "cheapest first (verbose 0-2)",
                    f.tier.c_str());
        if (f.largestBits > 0)
            std::printf(", the largest of %d bits, in the %s", f.largestBits, f.where.c_str());
        std::printf(", %.2f s\n", seconds);
    }
}

template <int dim>
int run(const char* file, const char* output, bool whole, zporacle::Elimination elimination)
{
    reportOut.enabled = false;
    const auto t0 = std::chrono::steady_clock::now();
    CRef<CubCellSet<dim>> set = readCubCellSet<dim>(file);
    CRef<CubCellSet<dim>> reduced = whole ? set : CoreductionEngine<CubCellSet<dim>>::shaveAndCoreduce(set);
    CRef<ReducibleFreeChainComplex> complex = CoreductionEngine<CubCellSet<dim>>::buildChainComplex(reduced);
    const auto t1 = std::chrono::steady_clock::now();
    std::uint64_t generators = 0, incidences = 0;
    std::string counts;
    for (int q = 0; q <= complex().top(); ++q) {
        const ChainMap& bd = complex().boundaries[static_cast<std::size_t>(q)];
        generators += bd.size();
        counts += (counts.empty() ? "" : " ") + std::to_string(bd.size());
        for (const auto& g : bd)
            incidences += g.second.size();
    }
    std::printf("complex%s: %llu generators (%s by dimension), %llu incidences, loaded and built in %.3f s\n",
                whole ? " of every cell" : " after the collapses", static_cast<unsigned long long>(generators),
                counts.c_str(), static_cast<unsigned long long>(incidences),
                std::chrono::duration<double>(t1 - t0).count());

    std::vector<zporacle::ZpHomology> zp;
    for (std::uint32_t p : zporacle::checkPrimes) {
        const auto s = std::chrono::steady_clock::now();
        zp.push_back(zporacle::zpHomology(complex(), p, elimination));
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - s).count();
        const zporacle::ZpHomology& h = zp.back();
        std::printf("oracle Z/%u: dims %s in %.3f s (%llu column additions, %llu columns cleared, %llu pivot "
                    "entries)\n",
                    p, dimsText(h.dims).c_str(), seconds, static_cast<unsigned long long>(h.additions),
                    static_cast<unsigned long long>(h.clearedColumns),
                    static_cast<unsigned long long>(h.storedEntries));
    }
    printCoefficientFigures([&] { return CoreductionEngine<CubCellSet<dim>>::buildChainComplex(reduced); });

    if (!output)
        return 0;
    bool opened = false;
    const std::vector<PrintedEntry> printed = readHomologyLines(output, opened);
    if (!opened) {
        std::printf("oracle check: cannot read %s\n", output);
        return 2;
    }
    if (printed.empty()) {
        std::printf("oracle check: no integer answer to compare (no H lines)\n");
        return 0;
    }
    int differences = 0;
    for (const zporacle::ZpHomology& h : zp) {
        const std::string difference = zporacle::compareWithIntegral(h, printed);
        if (!difference.empty()) {
            std::printf("oracle check: %s\n", difference.c_str());
            ++differences;
        }
    }
    std::printf("oracle check: %s\n", differences ? "FAIL" : "pass (all four primes agree with the H lines)");
    return differences ? 1 : 0;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<const char*> args;
    bool whole = false;
    zporacle::Elimination elimination = zporacle::Elimination::coboundaries;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--whole") == 0)
            whole = true;
        else if (std::strcmp(argv[i], "--boundaries") == 0)
            elimination = zporacle::Elimination::boundaries;
        else
            args.push_back(argv[i]);
    }
    if (args.size() < 2 || args.size() > 3) {
        std::fprintf(stderr, "usage: exact_check FILE DIM [OUTPUT] [--whole] [--boundaries]\n");
        return 2;
    }
    const int dim = std::atoi(args[1]);
    const char* output = args.size() == 3 ? args[2] : nullptr;
    try {
#define ZORVAT_RUN_DIM(d)                                                                                              \
    if (dim == d)                                                                                                      \
        return run<d>(args[0], output, whole, elimination);
        ZORVAT_FOR_EACH_EMB_DIM(ZORVAT_RUN_DIM)
#undef ZORVAT_RUN_DIM
    } catch (const std::exception& e) {
        std::fprintf(stderr, "exact_check: %s\n", e.what());
        return 2;
    }
    std::fprintf(stderr, "exact_check: DIM must be %d to %d\n", minEmbDim, maxEmbDim);
    return 2;
}
