#pragma once
// Scratch directories and file reading shared by the shell tests.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

namespace shelltest {

namespace fs = std::filesystem;

// One directory per test process, removed once all tests have run (by the
// main process only: death-test children never reach the tear-down).
inline const fs::path& scratchRoot()
{
    static const fs::path root = fs::temp_directory_path() / ("zorvat_shell_" + std::to_string(std::random_device()()));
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

inline std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace shelltest
