// Helpers the shell tests share: a simulator per test, the trace as JSON, and node geometry in the design
// frame.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/menu.h"
#include "game/screens/scenes.h"
#include "support/game_test_support.h"

namespace shell_test {

using game_test::toDesign;
using nlohmann::json;

// Whether a record carries every field of `want` with the same value.
inline bool matches(const json& record, const json& want) {
    for (auto it = want.begin(); it != want.end(); ++it)
        if (!record.contains(it.key()) || record[it.key()] != it.value()) return false;
    return true;
}

// The process globals are put back before the simulator launches the game, which reads them at launch.
class ShellTest : public game_test::GameTest {
protected:
    ShellTest() : ShellTest(sim::SimOptions{}) {}
    explicit ShellTest(const sim::SimOptions& options) : GameTest((game::resetProcessState(), options)) {}

    std::vector<json> recordsMatching(const json& want, size_t from = 0) const {
        std::vector<json> out;
        for (auto& r : records(from))
            if (matches(r, want)) out.push_back(r);
        return out;
    }
    size_t count(const json& want, size_t from = 0) const { return recordsMatching(want, from).size(); }
    // Index among all records of the first one matching `want`, or -1.
    long indexOf(const json& want, size_t from = 0) const {
        auto all = records(from);
        for (size_t i = 0; i < all.size(); ++i)
            if (matches(all[i], want)) return long(i + from);
        return -1;
    }

    // Runs frames until `done` holds (at most `limit`); returns the frames run, or -1.
    int framesUntil(const std::function<bool()>& done, int limit = 600) {
        for (int i = 0; i <= limit; ++i) {
            if (done()) return i;
            sim.frames(1);
        }
        return -1;
    }

    // Waits for the home screen's play button to arrive, taps it and waits out the fade.
    void playToStageSelection() {
        sim.wait(1.8);
        tapNode("playButton");
        waitForFade("Level_Screen");
    }
};

}  // namespace shell_test
