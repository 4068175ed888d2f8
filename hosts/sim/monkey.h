// The monkey: random play over every screen with the game's invariants checked after each input.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <set>
#include <string>
#include <vector>

#include "host/output_file.h"
#include "hosts/sim/simulator.h"

namespace sim {

struct MonkeyOptions {
    long long inputs = 1000;
    SimOptions sim;          // sim.seed also seeds the monkey's own choices
    std::string replayPath;  // "" = no replay script is written
    // Where the replay script goes, opened before the run (null: replayPath is opened when it is written).
    host::OutputFile* replayFile = nullptr;
    std::ostream* trace = nullptr;  // the whole run's trace, when wanted
    // The full mode: particle emitters on (sim.particles), a frame drawn through the software renderer
    // every `drawEvery` inputs (0: never), and a share of touches far beyond the frame's edges.
    int drawEvery = 0;
    bool farTouches = false;
};

struct MonkeyViolation {
    long long input = 0;  // 1-based number of the input after which it was seen
    std::string what;
};

struct MonkeyReport {
    long long inputs = 0;
    long long launches = 0;     // the first launch and every start after the game ended itself
    long long framesDrawn = 0;  // frames drawn through the software renderer (full mode)
    uint64_t frames = 0;
    std::set<std::string> screens;            // every screen class that became the running screen
    std::vector<MonkeyViolation> violations;  // each different violation once, at its first input
    std::string replayWritten;                // the replay script's path, when one was written
    std::string replayError;                  // why the replay script could not be written
};

// Checks the running screen, the sound switch, the registry, the screen's state and every node's numbers.
// Returns one text per broken invariant (empty when all hold).
std::vector<std::string> checkInvariants(const Simulator& sim);

// Whether an error-priority log line is one the game writes on purpose.
bool expectedErrorLog(const std::string& tag, const std::string& text);

// Plays the inputs. The sound switch and the registry start from their values at program start, so the
// replay script reproduces the run in a fresh process with the same options.
MonkeyReport runMonkey(const MonkeyOptions& options);

// The lines the command-line host prints.
std::string formatMonkeyReport(const MonkeyReport& report, const MonkeyOptions& options);

}  // namespace sim
