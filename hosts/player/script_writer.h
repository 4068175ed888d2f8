// Writing what the player does as a simulator script: one command a line, `wait` lines between.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>

#include "host/script.h"

namespace player {

class ScriptWriter {
public:
    // False with a message when the file cannot be written.
    bool open(const std::string& path, std::string& error);
    bool isOpen() const { return out_.is_open(); }
    // One frame of game time has run.
    void frame() { ++pendingFrames_; }
    // A command, preceded by the wait for the frames since the last one.
    void command(const std::string& line);
    void touch(const char* type, float x, float y);
    // A single command as a script line (down, move, up, key, background, foreground, set, dump, screenshot).
    void command(const host::ScriptCommand& c);
    // Writes the trailing wait; the file is complete afterwards. False when any line could not be written.
    bool finish();
    // False once a line could not be written.
    bool ok() const { return ok_; }

    // Seconds for `frames` frames, as short as still reads back to the same number of frames.
    static std::string waitSeconds(uint64_t frames);

private:
    void flushWait();
    std::ofstream out_;
    uint64_t pendingFrames_ = 0;
    bool ok_ = true;
};

}  // namespace player
