// Helpers the shell tests share: a simulator per test, the trace as JSON, and node geometry in the design
// frame.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/director.h"
#include "engine/menu.h"
#include "engine/sprite.h"
#include "game/common/look_registry.h"
#include "game/screens/scenes.h"
#include "tools/sim/simulator.h"

namespace shell_test {

using nlohmann::json;

inline engine::Vec2 toDesign(engine::Vec2 view) {
    return {view.x * 768.0f / 480.0f, view.y * 1024.0f / 320.0f};
}

// Whether a record carries every field of `want` with the same value.
inline bool matches(const json& record, const json& want) {
    for (auto it = want.begin(); it != want.end(); ++it)
        if (!record.contains(it.key()) || record[it.key()] != it.value()) return false;
    return true;
}

inline void resetProcessGlobals() {
    MUSIC = 1;
    for (auto& e : game::lookRegistry()) *e.value = 0;
}

class ShellTest : public ::testing::Test {
protected:
    ShellTest() : ShellTest(sim::SimOptions{}) {}
    explicit ShellTest(const sim::SimOptions& options) : sim((resetProcessGlobals(), options)) {}

    // Trace records from line `from` on, parsed.
    std::vector<json> records(size_t from = 0) const {
        std::vector<json> out;
        const auto& lines = sim.traceLines();
        for (size_t i = from; i < lines.size(); ++i) out.push_back(json::parse(lines[i]));
        return out;
    }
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
    size_t mark() const { return sim.traceLines().size(); }

    engine::Node* node(const std::string& name) const {
        engine::Node* n = sim.node(name);
        EXPECT_NE(n, nullptr) << "no node " << name << " on " << sim.screenClass();
        return n;
    }
    // Position in the design frame (for nodes whose parent is the screen's layer).
    engine::Vec2 designPos(const std::string& name) const {
        engine::Node* n = node(name);
        return n ? toDesign(n->position()) : engine::Vec2{-99999, -99999};
    }
    // Centre of a node's box in the design frame, menu items included.
    engine::Vec2 centreOf(const std::string& name) const {
        engine::Node* n = node(name);
        if (!n) return {-99999, -99999};
        engine::Rect b = n->boundingBox();
        if (n->parent()) b = engine::transformRect(b, n->parent()->nodeToWorldTransform());
        return toDesign({b.minX() + b.size.width / 2, b.minY() + b.size.height / 2});
    }
    void tapNode(const std::string& name) {
        const engine::Vec2 p = centreOf(name);
        sim.tap(p.x, p.y);
    }

    int64_t stateInt(const std::string& key) const {
        for (auto& [k, v] : sim.state())
            if (k == key) {
                if (auto* i = std::get_if<int64_t>(&v)) return *i;
                if (auto* b = std::get_if<bool>(&v)) return *b ? 1 : 0;
            }
        ADD_FAILURE() << "no state " << key << " on " << sim.screenClass();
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

    // Opens a screen directly, as a test aid; at least one test per screen reaches it as a player does.
    void open(std::unique_ptr<engine::Scene> scene, const std::string& cls) {
        engine::Director::get().replaceScene(std::move(scene));
        sim.frames(1);
        ASSERT_EQ(sim.screenClass(), cls);
    }

    // Waits for the home screen's play button to arrive, taps it and waits out the fade.
    void playToStageSelection() {
        sim.wait(1.8);
        tapNode("playButton");
        sim.wait(0.6);
        ASSERT_EQ(sim.screenClass(), "Level_Screen");
    }

    sim::Simulator sim;
};

}  // namespace shell_test
