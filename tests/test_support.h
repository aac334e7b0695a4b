#pragma once
// What the tests share: scratch directories, whole files, timing values
// masked, and the built program run in a working directory of its own.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <regex>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "shell/EmbeddingDimensions.h"

namespace testsupport {

namespace fs = std::filesystem;

// One directory per test process, removed once all tests have run (by the
// main process only: death-test children never reach the tear-down).
inline const fs::path& scratchRoot()
{
    static const fs::path root = fs::temp_directory_path() / ("zorvat_tests_" + std::to_string(std::random_device()()));
    return root;
}

class ScratchCleanup : public ::testing::Environment {
public:
    void TearDown() override { fs::remove_all(scratchRoot()); }
};

inline ::testing::Environment* const scratchCleanup = ::testing::AddGlobalTestEnvironment(new ScratchCleanup);

// A new empty directory below the scratch root.
inline fs::path freshDirectory()
{
    static int serial = 0;
    const fs::path dir = scratchRoot() / std::to_string(++serial);
    fs::create_directories(dir);
    return dir;
}

// A fresh directory with a shorthand for the files in it.
struct ScratchDir {
    fs::path path = freshDirectory();
    std::string file(const std::string& name) const { return (path / name).string(); }
};

inline std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeFile(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// Every Stopwatch reading becomes "T proc secs (T world secs)".
inline std::string maskTimes(const std::string& text)
{
    static const std::regex stopwatch(R"([-+0-9.e]+ proc secs \([-+0-9.e]+ world secs\))");
    return std::regex_replace(text, stopwatch, "T proc secs (T world secs)");
}

// Runs body(std::integral_constant<int, dim>()) for every embedding
// dimension dim from `from` to 12 in increasing order, each under a trace
// naming the dimension. Body: a generic callable; decltype(d)::value is the
// dimension inside it.
// base^n for small n, as the cell counts of a d-dimensional grid need it.
inline std::int64_t power(std::int64_t base, int n)
{
    std::int64_t p = 1;
    for (int i = 0; i < n; ++i)
        p *= base;
    return p;
}

template <int from = 2, class Body, int... k>
void forEachDimensionIn(Body&& body, std::integer_sequence<int, k...>)
{
    auto one = [&body](auto d) {
        SCOPED_TRACE("dimension " + std::to_string(decltype(d)::value));
        body(d);
    };
    (one(std::integral_constant<int, from + k>()), ...);
}

template <int from = minEmbDim, class Body>
void forEachDimension(Body&& body)
{
    static_assert(from >= minEmbDim && from <= maxEmbDim, "no such embedding dimension");
    forEachDimensionIn<from>(body, std::make_integer_sequence<int, maxEmbDim + 1 - from>());
}

// The Betti numbers of a homology result (a range of entries with betti and
// torsion) whose every dimension is expected free of torsion.
template <class Result>
std::vector<int> torsionFreeBetti(const Result& result)
{
    std::vector<int> b;
    for (const auto& entry : result) {
        EXPECT_TRUE(entry.torsion.empty());
        b.push_back(entry.betti);
    }
    return b;
}

// ---- bitmap files, written byte by byte apart from the program's writers

inline void putLE(std::string& out, std::uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// A bmd file with the header fields as given, consistent or not: the type
// (two bytes), the dimension, the word count, the unpadded width of axis 0,
// one width per axis, then the words.
inline std::string bmdFile(std::uint32_t type, std::uint32_t dim, std::uint32_t length, std::uint32_t actualWidth0,
                           const std::vector<int>& sizes, const std::vector<std::uint32_t>& words)
{
    std::string out;
    putLE(out, type, 2);
    putLE(out, dim, 4);
    putLE(out, length, 4);
    putLE(out, actualWidth0, 4);
    for (int s : sizes)
        putLE(out, static_cast<std::uint32_t>(s), 4);
    for (std::uint32_t w : words)
        putLE(out, w, 4);
    return out;
}

// The words of a set of points in a box of the given unpadded widths, point
// x at bit x0 % 32 of word x0/32 + W0*(x1 + w1*(x2 + ...)), W0 the words of a line.
inline std::vector<std::uint32_t> bmdWords(const std::vector<int>& widths, const std::vector<std::vector<int>>& points)
{
    const int dim = static_cast<int>(widths.size());
    const int words0 = (widths[0] + 31) / 32;
    std::uint64_t count = words0;
    for (int i = 1; i < dim; ++i)
        count *= widths[i];
    std::vector<std::uint32_t> words(count, 0);
    for (const auto& x : points) {
        std::uint64_t w = 0;
        for (int i = dim - 1; i >= 1; --i)
            w = w * widths[i] + x[i];
        w = w * words0 + x[0] / 32;
        words[w] |= std::uint32_t(1) << (x[0] % 32);
    }
    return words;
}

// The consistent bmd file of the points, type bytes t0 t1 ('B','D' full
// cubes, 'B','R' cells).
inline std::string bmdBytes(char t0, char t1, const std::vector<int>& widths,
                            const std::vector<std::vector<int>>& points)
{
    const std::vector<std::uint32_t> words = bmdWords(widths, points);
    std::vector<int> sizes = widths;
    sizes[0] = (widths[0] + 31) / 32 * 32;
    const std::uint32_t type =
        std::uint32_t(static_cast<unsigned char>(t0)) | std::uint32_t(static_cast<unsigned char>(t1)) << 8;
    return bmdFile(type, static_cast<std::uint32_t>(widths.size()), static_cast<std::uint32_t>(words.size()),
                   static_cast<std::uint32_t>(widths[0]), sizes, words);
}

// How a 1-bit BMP stores its picture: the 40-byte (or longer) information
// header with the rows from the bottom up (a positive height) or from the top
// down (a negative height), or the 12-byte OS/2 core header with 16-bit width
// and height and 3-byte palette entries.
enum class BmpLayout { bottomUp, topDown, core };

// A 1-bit BMP; rows[y] is row y of the picture, row 0 the bottom one (stored
// first unless top-down), '1' marks a black pixel, and the black entry is the
// smaller of the palette.
struct BmpFile {
    std::vector<std::string> rows;
    std::uint32_t palette0 = 0x00FFFFFF, palette1 = 0;
    int bits = 1, compression = 0, infoSize = 40;
    int width = -1, height = -1; // -1: from the rows
    bool paddingOnes = false;    // fill the row padding with 1 bits
    BmpLayout layout = BmpLayout::bottomUp;

    std::string bytes() const
    {
        const std::size_t rowWidth = rows.empty() ? 0 : rows[0].size();
        const int w = width != -1 ? width : int(rowWidth);
        const int h = height != -1 ? height : int(rows.size());
        const int rowBytes = (int(rowWidth) + 31) / 32 * 4;
        const int black = palette1 < palette0 ? 1 : 0;
        std::string pixels;
        for (std::size_t n = 0; n < rows.size(); ++n) {
            const std::string& r = rows[layout == BmpLayout::topDown ? rows.size() - 1 - n : n];
            for (int k = 0; k < rowBytes; ++k) {
                int byte = 0;
                for (int j = 0; j < 8; ++j) {
                    const std::size_t x = std::size_t(8 * k + j);
                    const int v = x < r.size() ? (r[x] == '1' ? black : 1 - black) : (paddingOnes ? 1 : 0);
                    byte |= v << (7 - j);
                }
                pixels += char(byte);
            }
        }
        const bool core = layout == BmpLayout::core;
        const int info = core ? 12 : infoSize;
        const int entrySize = core ? 3 : 4;
        const int offset = 14 + info + 2 * entrySize;
        std::string out;
        putLE(out, 19778, 2);
        putLE(out, std::uint32_t(offset + int(pixels.size())), 4);
        putLE(out, 0, 4);
        putLE(out, std::uint32_t(offset), 4);
        putLE(out, std::uint32_t(info), 4);
        if (core) {
            putLE(out, std::uint32_t(w), 2);
            putLE(out, std::uint32_t(h), 2);
            putLE(out, 1, 2);
            putLE(out, std::uint32_t(bits), 2);
        } else {
            putLE(out, std::uint32_t(w), 4);
            putLE(out, std::uint32_t(layout == BmpLayout::topDown ? -h : h), 4);
            putLE(out, 1, 2);
            putLE(out, std::uint32_t(bits), 2);
            putLE(out, std::uint32_t(compression), 4);
            putLE(out, std::uint32_t(pixels.size()), 4);
            putLE(out, 2835, 4);
            putLE(out, 2835, 4);
            putLE(out, 2, 4);
            putLE(out, 0, 4);
            out += std::string(std::size_t(infoSize - 40), '\x5A'); // the longer headers' extra fields
        }
        putLE(out, palette0, entrySize);
        putLE(out, palette1, entrySize);
        return out + pixels;
    }
};

// A 1-bit BMP in the given layout whose listed pixels (x, y) are the points,
// y counted from the bottom row. The points are black; with blackFirst the
// palette lists black as entry 0, so the points are the pixels of value 0.
inline std::string bmpPicture(BmpLayout layout, int width, int height, const std::vector<std::vector<int>>& points,
                              bool blackFirst = false)
{
    BmpFile file;
    // A picture without pixels stores no rows: its empty rows are not made
    // (2^29 of them would be gigabytes of empty strings).
    if (width > 0 && height > 0)
        file.rows.assign(std::size_t(height), std::string(std::size_t(width), '0'));
    for (const auto& p : points)
        file.rows[std::size_t(p[1])][std::size_t(p[0])] = '1';
    if (blackFirst)
        std::swap(file.palette0, file.palette1);
    file.width = width;
    file.height = height;
    file.layout = layout;
    return file.bytes();
}

// A bottom-up picture whose listed pixels (x, y), y the row in file order,
// are black.
inline std::string bmpBytes(int width, int height, const std::vector<std::vector<int>>& points)
{
    return bmpPicture(BmpLayout::bottomUp, width, height, points);
}

struct RunResult {
    int status = -1;
    std::string console;
    std::string errors;
    std::string report;             // "<no file>" when report.txt is not a regular file
    std::vector<std::string> files; // what the working directory holds afterwards
};

// Where the program's standard output goes: a file that the result's
// console is read from, or a path given (not read back), or nowhere at all.
struct ConsoleTarget {
    enum class Kind { captured, path, closed } kind = Kind::captured;
    std::string path;
};

// Runs the built program with the arguments in the working directory `work`,
// without standard input; its console and error output go to files elsewhere
// unless `target` says otherwise. With a time limit (seconds, 0 for none) a
// run that hangs is ended by SIGALRM and has the status -1.
inline RunResult runZorvatInto(const ConsoleTarget& target, const std::vector<std::string>& arguments,
                               const fs::path& work, unsigned timeLimit)
{
    const fs::path captured = freshDirectory();
    const std::string outPath =
        target.kind == ConsoleTarget::Kind::path ? target.path : (captured / "stdout.txt").string();
    const std::string errPath = (captured / "stderr.txt").string();

    std::vector<std::string> storage = {ZORVAT_BINARY};
    storage.insert(storage.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& a : storage)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    const pid_t pid = fork();
    if (pid == 0) {
        const int in = open("/dev/null", O_RDONLY);
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || err < 0 || dup2(in, 0) < 0 || dup2(err, 2) < 0 || chdir(work.c_str()) != 0)
            _exit(126);
        if (target.kind == ConsoleTarget::Kind::closed) {
            close(1); // the program's next file opened takes descriptor 1
        } else {
            const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (out < 0 || dup2(out, 1) < 0)
                _exit(126);
        }
        if (timeLimit != 0)
            alarm(timeLimit); // kept across execv
        execv(argv[0], argv.data());
        _exit(127);
    }
    RunResult r;
    int raw = 0;
    if (pid > 0 && waitpid(pid, &raw, 0) == pid && WIFEXITED(raw))
        r.status = WEXITSTATUS(raw);
    if (target.kind == ConsoleTarget::Kind::captured)
        r.console = readFile(outPath);
    r.errors = readFile(errPath);
    r.report = fs::is_regular_file(work / "report.txt") ? readFile(work / "report.txt") : "<no file>";
    for (const auto& entry : fs::directory_iterator(work))
        r.files.push_back(entry.path().filename().string());
    return r;
}

inline RunResult runZorvat(const std::vector<std::string>& arguments, const fs::path& work = freshDirectory(),
                           unsigned timeLimit = 0)
{
    return runZorvatInto(ConsoleTarget(), arguments, work, timeLimit);
}

// Runs under an address-space limit.

#if defined(__SANITIZE_ADDRESS__)
constexpr bool underAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool underAddressSanitizer = true;
#else
constexpr bool underAddressSanitizer = false;
#endif
#else
constexpr bool underAddressSanitizer = false;
#endif

// The address sanitizer reserves far more address space than any limit
// leaves, so under it a run is never limited.
constexpr bool addressSpaceCanBeLimited = !underAddressSanitizer;

// runZorvat with the program's address space limited to `bytes`: the child
// inherits the limit from this process, which gets its own back afterwards.
inline RunResult runZorvatWithin(std::uint64_t bytes, const std::vector<std::string>& arguments,
                                 const fs::path& work = freshDirectory())
{
    if (!addressSpaceCanBeLimited)
        return runZorvat(arguments, work);
    rlimit saved{};
    getrlimit(RLIMIT_AS, &saved);
    rlimit limited = saved;
    limited.rlim_cur = std::min<rlim_t>(static_cast<rlim_t>(bytes), saved.rlim_max);
    setrlimit(RLIMIT_AS, &limited);
    RunResult r = runZorvat(arguments, work);
    setrlimit(RLIMIT_AS, &saved);
    return r;
}

} // namespace testsupport
