// Writing what the player does as a simulator script: one command a line, `wait` lines between.
#include "tools/player/script_writer.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "tools/sim/json_line.h"

namespace player {

bool ScriptWriter::open(const std::string& path, std::string& error) {
    out_.open(path, std::ios::out | std::ios::trunc);
    if (!out_) {
        error = "cannot write the recording " + path + ": " + std::strerror(errno);
        return false;
    }
    out_ << "# Recorded by belladora; coordinates in the 768 x 1024 design frame.\n";
    out_.flush();
    return true;
}

// Tries 0 to 9 decimals and keeps the first text that rounds back to the same frame count. One
// frame gives "0.02" (1.2 rounds to 1); 90 frames give "1.5".
std::string ScriptWriter::waitSeconds(uint64_t frames) {
    char buf[64];
    for (int digits = 0; digits <= 9; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*f", digits, double(frames) / 60.0);
        if (std::llround(std::strtod(buf, nullptr) * 60.0) == (long long)frames) break;
    }
    std::string s = buf;
    // Zeros go only after a decimal point; otherwise 600 frames, "10", would shrink to "1".
    if (s.find('.') != std::string::npos) {
        while (s.back() == '0') s.pop_back();
        if (s.back() == '.') s.pop_back();
    }
    return s;
}

void ScriptWriter::flushWait() {
    if (pendingFrames_ == 0 || !out_.is_open()) return;
    out_ << "wait " << waitSeconds(pendingFrames_) << '\n';
    pendingFrames_ = 0;
}

void ScriptWriter::command(const std::string& line) {
    if (!out_.is_open()) return;
    // The frames passed so far must come first, or the command would replay too early.
    flushWait();
    out_ << line << '\n';
    out_.flush();
}

void ScriptWriter::touch(const char* type, float x, float y) {
    command(std::string(type) + " " + sim::formatNumber(double(x)) + " " + sim::formatNumber(double(y)));
}

void ScriptWriter::finish() {
    if (!out_.is_open()) return;
    // Frames after the last command are kept too, so a replay lasts as long as the session.
    flushWait();
    out_.flush();
    out_.close();
}

}  // namespace player
