// How many 1/60 s game frames a display frame runs, for a host whose display calls it at its own rate
// (a browser's animation frames). The game keeps real time as long as its updates keep up, however
// slowly the display draws; after a stall it catches up a little and drops the rest, so it never jumps.
#pragma once

#include <algorithm>

#include "host/frame_clock.h"

namespace host {

class FramePacer {
public:
    static constexpr double kFrameMs = 1000.0 * kFrameSeconds;
    // A display drawing 4 times a second still gets real time (a slow phone drawing a busy screen on
    // a large canvas); a longer gap is a stall.
    static constexpr int kMaxFramesPerCall = 15;
    // A display frame a quarter of a frame early still runs its frame, so a 60 Hz display whose frames
    // jitter by a millisecond runs exactly one game frame each instead of zero, then two.
    static constexpr double kEarlyMs = kFrameMs / 4;

    // No catching up on the time before `nowMs` (the start, or coming back from the background).
    void restart(double nowMs) {
        last_ = nowMs;
        owed_ = 0;
    }

    // The game frames owed at `nowMs`; the time is then counted as run.
    int framesAt(double nowMs) {
        owed_ = std::min(owed_ + std::max(0.0, nowMs - last_), kMaxFramesPerCall * kFrameMs);
        last_ = nowMs;
        const int frames = std::min(kMaxFramesPerCall, int((owed_ + kEarlyMs) / kFrameMs));
        owed_ -= frames * kFrameMs;
        return frames;
    }

private:
    double last_ = 0, owed_ = 0;
};

}  // namespace host
