// Writing what the player does as a simulator script: one command a line, `wait` lines between.
#include "hosts/player/script_writer.h"

#include <cmath>
#include <cstdio>

#include "host/json_line.h"

namespace player {

// Turns play into script text: passing frames are merely counted, and the count becomes one `wait`
// line in front of the next command. touch() and the ScriptCommand overload both end in
// command(string), which writes the pending wait, then the line, and flushes. The expected order
// is open, begin, frames and commands mixed, then finish. While no file is open the writing
// methods do nothing.
bool ScriptWriter::open(host::RunFiles& files, const std::string& path, std::string& error) {
    return files.open(out_, "the recording", path, error) == host::RunFiles::Status::Ok;
}

void ScriptWriter::begin() {
    if (!out_.isOpen()) return;
    out_.stream() << "# Recorded by belladora; coordinates in the 768 x 1024 design frame.\n";
    out_.stream().flush();
    if (out_.failed()) ok_ = false;
}

// Tries 0 to 9 decimals and stops at the first text that rounds back to the same count at 60
// frames a second. For 100 frames, "2" gives 120 and "1.7" gives 102, but "1.67" gives 100.2,
// which rounds to 100.
std::string ScriptWriter::waitSeconds(uint64_t frames) {
    char buf[64];
    for (int digits = 0; digits <= 9; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*f", digits, double(frames) / 60.0);
        if (std::llround(std::strtod(buf, nullptr) * 60.0) == (long long)frames) break;
    }
    std::string s = buf;
    // Without the check for a point, 600 frames, written "10", would be trimmed to "1".
    if (s.find('.') != std::string::npos) {
        while (s.back() == '0') s.pop_back();
        if (s.back() == '.') s.pop_back();
    }
    return s;
}

void ScriptWriter::flushWait() {
    // Commands within one frame get no `wait` between them.
    if (pendingFrames_ == 0 || !out_.isOpen()) return;
    out_.stream() << "wait " << waitSeconds(pendingFrames_) << '\n';
    pendingFrames_ = 0;
}

void ScriptWriter::command(const std::string& line) {
    if (!out_.isOpen()) return;
    flushWait();
    out_.stream() << line << '\n';
    out_.stream().flush();
    if (out_.failed()) ok_ = false;
}

void ScriptWriter::touch(const char* type, float x, float y) {
    command(std::string(type) + " " + host::formatNumber(double(x)) + " " + host::formatNumber(double(y)));
}

// A kind not listed writes nothing and leaves the pending frames for the next command.
void ScriptWriter::command(const host::ScriptCommand& c) {
    using Kind = host::ScriptCommand::Kind;
    switch (c.kind) {
        case Kind::Down:
            touch("down", float(c.num[0]), float(c.num[1]));
            break;
        case Kind::Move:
            touch("move", float(c.num[0]), float(c.num[1]));
            break;
        case Kind::Up:
            touch("up", float(c.num[0]), float(c.num[1]));
            break;
        case Kind::Key:
            command("key " + c.text);
            break;
        case Kind::Background:
            command("background");
            break;
        case Kind::Foreground:
            command("foreground");
            break;
        case Kind::Set:
            command("set " + c.text + " " + std::to_string(int64_t(c.num[0])));
            break;
        case Kind::Dump:
            command("dump");
            break;
        case Kind::Screenshot:
            command("screenshot " + c.text);
            break;
        default:
            break;  // the recording holds single commands only
    }
}

bool ScriptWriter::finish() {
    if (!out_.isOpen()) return ok_;
    // Frames after the last command still count, so a replay lasts as long as the play did.
    flushWait();
    if (!out_.close()) ok_ = false;
    return ok_;
}

}  // namespace player
