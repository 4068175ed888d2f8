// The player's recorder: every record as a log line on standard error, and optionally as a trace file.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

#include "engine/recorder.h"

namespace player {

class PlayerRecorder : public engine::Recorder {
public:
    // `frame` is the player's frame counter, read for the trace's f and t.
    explicit PlayerRecorder(const uint64_t* frame) : frame_(frame) {}
    // Trace lines in the simulator's format go here too (null: none).
    void setTraceStream(std::ostream* out) { trace_ = out; }
    void record(const engine::Record& r) override;

    // The one log line a record becomes ("" for the per-frame ad upkeep, which would drown the rest).
    static std::string logLine(const engine::Record& r);

private:
    const uint64_t* frame_;
    std::ostream* trace_ = nullptr;
};

// A message of the player itself (not of the game): standard error only, never in the trace.
void note(const std::string& text);

}  // namespace player
