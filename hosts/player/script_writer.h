// Writing what the player does as a simulator script: one command a line, `wait` lines between.
#pragma once

#include <cstdint>
#include <string>

#include "host/output_file.h"
#include "host/script.h"

namespace player {

class ScriptWriter {
public:
    // Opens the file among the run's outputs (refused when it is one of the run's files); false with a
    // message when it cannot be written. Nothing is written until begin().
    bool open(host::RunFiles& files, const std::string& path, std::string& error);
    // Writes the header, once every output of the run is known to be good.
    void begin();
    // Closes the file, removing it when this run made it (the run did not start).
    void discard() { out_.discard(); }
    bool isOpen() const { return out_.isOpen(); }
    // "cannot write the recording FILE: reason" once a line could not be written.
    std::string failure() const { return out_.failure(); }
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
    host::OutputFile out_;
    uint64_t pendingFrames_ = 0;
    bool ok_ = true;
};

}  // namespace player
