// Helpers of the simulator's tests: running the built command-line host and reading trace lines.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/game_test_support.h"

namespace simtest {

using game_test::ofKind;
using game_test::parseLines;

inline std::string binaryPath() { return std::string(BELLADORA_BINARY_DIR) + "/belladora-sim"; }

inline std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeFile(const std::filesystem::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << text;
}

// A fresh folder per test under the test temp folder.
// The scratch folders this test program made, removed when it ends.
struct ScratchFolders {
    std::vector<std::filesystem::path> made;
    ~ScratchFolders() {
        std::error_code ignored;
        for (auto& dir : made) std::filesystem::remove_all(dir, ignored);
    }
};
inline ScratchFolders scratchFolders;

inline std::filesystem::path scratchDir(const std::string& name) {
    // The process number keeps test runs of other build folders on the machine out of each other's way.
    auto dir = std::filesystem::path(testing::TempDir()) /
               ("belladora_sim_" + std::to_string(::getpid()) + "_" + name);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    scratchFolders.made.push_back(dir);
    return dir;
}

struct RunResult {
    int status = -1;
    std::string out, err;
};

inline std::string quoted(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Runs belladora-sim with the arguments and the script on standard input.
inline RunResult runBinary(const std::string& args, const std::string& script, const std::string& tag) {
    auto dir = scratchDir("run_" + tag);
    writeFile(dir / "in.script", script);
    const std::string cmd = quoted(binaryPath()) + " " + args + " < " + quoted((dir / "in.script").string()) +
                            " > " + quoted((dir / "out").string()) + " 2> " + quoted((dir / "err").string());
    RunResult r;
    const int raw = std::system(cmd.c_str());
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = readFile(dir / "out");
    r.err = readFile(dir / "err");
    return r;
}

#define SIMTEST_NEEDS_BINARY()                                                                 \
    do {                                                                                       \
        if (!std::filesystem::exists(simtest::binaryPath()))                                   \
            GTEST_SKIP() << "build the belladora-sim target first: " << simtest::binaryPath(); \
    } while (0)

inline std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

}  // namespace simtest
