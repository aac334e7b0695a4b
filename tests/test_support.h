#pragma once
// What the tests share: scratch directories, whole files, timing values
// masked, and the built program run in a working directory of its own.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <regex>
#include <string>
#include <vector>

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

struct RunResult {
    int status = -1;
    std::string console;
    std::string errors;
    std::string report;              // "<no file>" when report.txt is not a regular file
    std::vector<std::string> files;  // what the working directory holds afterwards
};

// Runs the built program with the arguments in the working directory `work`,
// without standard input; its console and error output go to files elsewhere.
inline RunResult runZorvat(const std::vector<std::string>& arguments, const fs::path& work = freshDirectory())
{
    const fs::path captured = freshDirectory();
    const std::string outPath = (captured / "stdout.txt").string();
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
        const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0 ||
            chdir(work.c_str()) != 0)
            _exit(126);
        execv(argv[0], argv.data());
        _exit(127);
    }
    RunResult r;
    int raw = 0;
    if (pid > 0 && waitpid(pid, &raw, 0) == pid && WIFEXITED(raw))
        r.status = WEXITSTATUS(raw);
    r.console = readFile(outPath);
    r.errors = readFile(errPath);
    r.report = fs::is_regular_file(work / "report.txt") ? readFile(work / "report.txt") : "<no file>";
    for (const auto& entry : fs::directory_iterator(work))
        r.files.push_back(entry.path().filename().string());
    return r;
}

}  // namespace testsupport

// ---- runs under an address-space limit
#include <sys/resource.h>

#include <algorithm>
#include <cstdint>

namespace testsupport {

// The address sanitizer reserves far more address space than any limit
// leaves, so under it a run is never limited.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool addressSpaceCanBeLimited = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool addressSpaceCanBeLimited = false;
#else
constexpr bool addressSpaceCanBeLimited = true;
#endif
#else
constexpr bool addressSpaceCanBeLimited = true;
#endif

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

}  // namespace testsupport
