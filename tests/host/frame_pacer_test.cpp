// The browser's pacing of game frames over display frames: real time at any display rate the game can
// keep up with, one game frame per display frame on a jittery 60 Hz display, and no jump after a stall.
#include "host/frame_pacer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace {

struct Display {
    const char* what;
    double intervalMs;  // between display frames
    double jitterMs;    // every other frame this much late, the next this much early
};

const Display kDisplays[] = {
    {"60 Hz", 1000.0 / 60, 0},
    {"60 Hz with 2 ms of jitter", 1000.0 / 60, 2},
    {"59.94 Hz", 1000.0 / 59.94, 0},
    {"120 Hz", 1000.0 / 120, 0.5},
    {"144 Hz", 1000.0 / 144, 0},
    {"30 Hz", 1000.0 / 30, 1},
    {"a slow phone drawing 12 frames a second", 1000.0 / 12, 3},
    {"8 frames a second", 125, 0},
    {"4 frames a second", 250, 0},
};

TEST(FramePacer, keepsRealTimeAtEveryDisplayRateTheGameKeepsUpWith) {
    for (const Display& d : kDisplays) {
        host::FramePacer pacer;
        pacer.restart(0);
        const int calls = int(std::lround(20000 / d.intervalMs));  // 20 s of display frames
        double now = 0;
        long frames = 0;
        for (int i = 1; i <= calls; ++i) {
            now = i * d.intervalMs + (i % 2 ? d.jitterMs : -d.jitterMs);
            frames += pacer.framesAt(now);
        }
        EXPECT_NEAR(double(frames), now / host::FramePacer::kFrameMs, 1.0) << d.what;
    }
}

TEST(FramePacer, runsOneGameFramePerDisplayFrameAt60HzAndAtMostOneAtFasterRates) {
    for (const Display& d : kDisplays) {
        if (d.intervalMs < 16) {
            host::FramePacer pacer;
            pacer.restart(0);
            std::map<int, int> counts;  // game frames per display frame -> how often
            for (int i = 1; i <= 2000; ++i) ++counts[pacer.framesAt(i * d.intervalMs)];
            EXPECT_LE(counts.rbegin()->first, 1) << d.what;  // a faster display draws some frames twice
        } else if (d.intervalMs == 1000.0 / 60) {            // 59.94 Hz must run two frames now and then
            host::FramePacer pacer;
            pacer.restart(0);
            for (int i = 1; i <= 2000; ++i) {
                const double now = i * d.intervalMs + (i % 2 ? d.jitterMs : -d.jitterMs);
                ASSERT_EQ(pacer.framesAt(now), 1) << d.what << ", display frame " << i;
            }
        }
    }
}

TEST(FramePacer, aStallCatchesUpAtMostAQuarterSecondAndARestartNone) {
    host::FramePacer pacer;
    pacer.restart(1000);
    EXPECT_EQ(pacer.framesAt(1000 + 1000.0 / 60), 1);
    EXPECT_EQ(pacer.framesAt(6000), host::FramePacer::kMaxFramesPerCall);  // a 5 s stall
    EXPECT_EQ(pacer.framesAt(6000 + 1000.0 / 60), 1);                      // then the usual pace
    pacer.restart(60000);  // back from the background after 54 s
    EXPECT_EQ(pacer.framesAt(60000 + 1000.0 / 60), 1);
    EXPECT_EQ(pacer.framesAt(50000), 0);  // a clock that steps back owes nothing
    EXPECT_EQ(pacer.framesAt(50000 + 2000.0 / 60), 2);
}

}  // namespace
