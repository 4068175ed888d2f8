// What the screens' dump values may hold, for the simulator's invariant checks: each counter's range and
// the spa's tool numbers, taken from the screens' own tables so that the checks follow the game.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace game {

struct StateRange {
    std::string name;  // a describeState() entry: "phase", "lipsPage"
    int lo, hi;
};

std::vector<StateRange> stateRanges();
// Every value the spa's activeTool may take, 0 (no tool) first.
std::vector<int64_t> spaToolNumbers();

}  // namespace game
