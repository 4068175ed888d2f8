// Helpers of the fault tests: damaged copies of the asset pack, the hosts run as programs, trace reading.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "engine/node.h"
#include "tests/particles/embedded_image.h"

namespace faults {

namespace fs = std::filesystem;
using nlohmann::json;

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kAddressSanitizer = true;
#else
inline constexpr bool kAddressSanitizer = false;
#endif
#else
inline constexpr bool kAddressSanitizer = false;
#endif

inline std::string simPath() { return std::string(BELLADORA_BINARY_DIR) + "/belladora-sim"; }
inline std::string playerPath() { return std::string(BELLADORA_BINARY_DIR) + "/belladora"; }
inline fs::path packDir() { return BELLADORA_DEFAULT_ASSETS; }

inline std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeFile(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// A fresh folder for one test, named after it so parallel test processes never share one.
inline fs::path scratch(const std::string& tag) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info ? info->name() : "x") + "_" + tag;
    for (char& c : name)
        if (!isalnum(static_cast<unsigned char>(c))) c = '_';
    fs::path dir = fs::temp_directory_path() / ("belladora_faults_" + std::to_string(getpid()) + "_" + name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// Ways an asset file arrives broken.
enum class Damage { Intact, Missing, Empty, Truncated, Garbage, DamagedData, Directory };

inline const char* damageName(Damage d) {
    switch (d) {
        case Damage::Intact:
            return "Intact";
        case Damage::Missing:
            return "Missing";
        case Damage::Empty:
            return "Empty";
        case Damage::Truncated:
            return "Truncated";
        case Damage::Garbage:
            return "Garbage";
        case Damage::DamagedData:
            return "DamagedData";
        case Damage::Directory:
            return "Directory";
    }
    return "?";
}

// The same bytes on every run, so a failing case can be reproduced from its name.
inline std::string pseudoRandomBytes(size_t n, uint32_t seed) {
    std::string out(n, '\0');
    uint32_t x = seed ? seed : 1;
    for (auto& c : out) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        c = char(x & 0xff);
    }
    return out;
}

inline std::string damaged(const std::string& bytes, Damage d) {
    switch (d) {
        case Damage::Empty:
            return {};
        // Cut inside the first block of every format the game reads (PNG chunk, XML element, MP3 frame).
        case Damage::Truncated:
            return bytes.substr(0, std::min<size_t>(100, bytes.size()));
        case Damage::Garbage:
            return pseudoRandomBytes(bytes.size(), 0x5eed);
        case Damage::DamagedData: {
            // The header stays readable; what follows it is flipped.
            std::string out = bytes;
            for (size_t i = 64; i < out.size(); i += 7) out[i] = char(out[i] ^ 0x5a);
            return out;
        }
        default:
            return bytes;
    }
}

// A RIFF WAVE file of unsigned 8-bit mono PCM at `rate`, with `dataBytes` of silence and a data chunk
// claiming `claimed` bytes (0: the truth).
inline std::string wavFile(uint32_t rate, uint32_t dataBytes, uint32_t claimed = 0) {
    std::string out;
    auto u32 = [&out](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(char((v >> (8 * i)) & 0xff));
    };
    auto u16 = [&out](uint16_t v) {
        out.push_back(char(v & 0xff));
        out.push_back(char(v >> 8));
    };
    out += "RIFF";
    u32(36 + dataBytes);
    out += "WAVEfmt ";
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(rate);
    u32(rate);  // bytes a second
    u16(1);     // block
    u16(8);     // bits
    out += "data";
    u32(claimed ? claimed : dataBytes);
    out.append(dataBytes, char(0x80));
    return out;
}

// A file of the pack in another folder: a hard link where the file system allows it, else a copy. Not a
// symbolic link: one leading out of the asset folder is refused like a "..".
inline void sharePackFile(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    fs::create_hard_link(from, to, ec);
    if (ec) fs::copy_file(from, to);
}

// A copy of the pack (hard links to its files) in which `file` is replaced as `damage` says. More files may
// be changed afterwards through `edit`, which receives the folder.
inline fs::path packWith(const fs::path& dir, const std::string& file, Damage damage,
                         const std::function<void(const fs::path&)>& edit = {}) {
    const fs::path pack = dir / "pack";
    fs::create_directories(pack);
    for (auto& entry : fs::directory_iterator(packDir())) {
        const std::string name = entry.path().filename().string();
        if (name == file || name.front() == '.') continue;
        sharePackFile(entry.path(), pack / name);
    }
    if (!file.empty()) {
        const std::string original = readFile(packDir() / file);
        if (damage == Damage::Directory)
            fs::create_directories(pack / file);
        else if (damage != Damage::Missing)
            writeFile(pack / file, damaged(original, damage));
    }
    if (edit) edit(pack);
    return pack;
}

struct RunResult {
    int status = -1;  // exit status; -1 when it did not exit normally
    int signal = 0;   // the signal that ended it, if one did
    bool timedOut = false;
    long peakKilobytes = 0;  // largest resident size the process reached
    std::string out, err;
};

struct RunOptions {
    std::string stdinText;          // standard input
    long memoryLimitKilobytes = 0;  // address-space limit of the process, 0 for none
    int timeoutSeconds = 120;
    std::vector<std::string> env;  // NAME=VALUE set in the child
};

inline RunOptions withInput(std::string text) {
    RunOptions o;
    o.stdinText = std::move(text);
    return o;
}

// Runs a program with arguments (no shell), collecting its streams, status and peak memory.
inline RunResult runProgram(const std::string& program, const std::vector<std::string>& args,
                            const RunOptions& options = {}) {
    const fs::path dir = scratch("run");
    writeFile(dir / "in", options.stdinText);
    RunResult r;
    const pid_t pid = fork();
    if (pid == 0) {
        const int in = open((dir / "in").c_str(), O_RDONLY);
        const int out = open((dir / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open((dir / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        if (options.memoryLimitKilobytes > 0) {
            rlimit lim{rlim_t(options.memoryLimitKilobytes) * 1024,
                       rlim_t(options.memoryLimitKilobytes) * 1024};
            setrlimit(RLIMIT_AS, &lim);
        }
        for (const std::string& e : options.env) putenv(const_cast<char*>(e.c_str()));
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(options.timeoutSeconds);
    int raw = 0;
    rusage usage{};
    while (true) {
        const pid_t done = wait4(pid, &raw, WNOHANG, &usage);
        if (done == pid) break;
        if (std::chrono::steady_clock::now() > deadline && !r.timedOut) {
            r.timedOut = true;
            kill(pid, SIGKILL);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (WIFEXITED(raw)) r.status = WEXITSTATUS(raw);
    if (WIFSIGNALED(raw)) r.signal = WTERMSIG(raw);
    r.peakKilobytes = usage.ru_maxrss;
    r.out = readFile(dir / "out");
    r.err = readFile(dir / "err");
    fs::remove_all(dir);
    return r;
}

inline std::vector<json> parseTrace(const std::string& text) {
    std::vector<json> out;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        if (end > start) out.push_back(json::parse(text.substr(start, end - start)));
        start = end + 1;
    }
    return out;
}

inline std::vector<json> parseLines(const std::vector<std::string>& lines) {
    std::vector<json> out;
    for (auto& l : lines) out.push_back(json::parse(l));
    return out;
}

inline bool isErrorLog(const json& r) {
    return r.value("kind", "") == "log" && r.value("priority", "") == "error";
}

// Error log records whose text names `file` in quotes or as the end of a path.
inline size_t errorsNaming(const std::vector<json>& records, const std::string& file) {
    size_t n = 0;
    for (auto& r : records) {
        if (!isErrorLog(r)) continue;
        const std::string text = r.value("text", "");
        if (text.find("\"" + file + "\"") != std::string::npos ||
            text.find("/" + file + "\"") != std::string::npos)
            ++n;
    }
    return n;
}

inline std::vector<std::string> classesOf(const std::vector<json>& records, const std::string& kind) {
    std::vector<std::string> out;
    for (auto& r : records)
        if (r.value("kind", "") == kind) out.push_back(r.value("class", ""));
    return out;
}

// Every node under `root`, depth first.
inline void forEachNode(const engine::Node* root, const std::function<void(const engine::Node&)>& visit) {
    for (auto& child : root->children()) {
        visit(*child);
        forEachNode(child.get(), visit);
    }
}

#define FAULTS_NEEDS(path)                                                                          \
    do {                                                                                            \
        if (!std::filesystem::exists(path)) GTEST_SKIP() << "build this program first: " << (path); \
    } while (0)

// A 32-bit value in big-endian byte order, as PNG and big-endian TIFF store them.
inline uint32_t bigEndian(uint32_t v) {
    return (v >> 24) | ((v >> 8) & 0xff00) | ((v << 8) & 0xff0000) | (v << 24);
}

// One PNG chunk: length, type, data and the checksum over type and data.
inline std::string pngChunk(const char* type, const std::string& data) {
    std::string out;
    const uint32_t len = bigEndian(uint32_t(data.size()));
    out.append(reinterpret_cast<const char*>(&len), 4);
    const std::string body = std::string(type, 4) + data;
    out += body;
    const uint32_t crc =
        bigEndian(uint32_t(crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()))));
    out.append(reinterpret_cast<const char*>(&crc), 4);
    return out;
}

// Bytes as base64 text, the way property lists embed their images.
using particletest::toBase64;

}  // namespace faults
