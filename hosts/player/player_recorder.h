// The player's recorder: every record as a log line on standard error, and optionally as a trace file.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

#include "engine/recorder.h"
#include "host/session.h"

namespace player {

class PlayerRecorder : public host::TraceSink {
public:
    // Trace lines in the simulator's format go here too (null: none).
    void setTraceStream(std::ostream* out) { trace_ = out; }
    void record(const engine::Record& r, uint64_t frame) override;
    // Also on standard error, as before.
    void dump(const std::string& line) override;
    // False once a trace line could not be written.
    bool traceOk() const { return traceOk_; }

    // The one log line a record becomes ("" for the per-frame ad upkeep, which would drown the rest).
    static std::string logLine(const engine::Record& r);

private:
    void writeTrace(const std::string& line);
    std::ostream* trace_ = nullptr;
    bool traceOk_ = true;
};

// A message of the player itself (not of the game): standard error only, never in the trace.
void note(const std::string& text);

}  // namespace player
