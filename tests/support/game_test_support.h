// Helpers the game's test areas share: frame conversion, the look registry, the trace as JSON, a simulator
// fixture.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/director.h"
#include "engine/particles.h"
#include "engine/sprite.h"
#include "game/app/process_state.h"
#include "game/common/design_frame.h"
#include "game/common/look_registry.h"
#include "hosts/sim/simulator.h"

namespace game_test {

// The view against the design frame, from the two sizes' one home but worked out here so the tests do not
// lean on the game's own conversion.
inline constexpr float kScaleX = engine::kViewWidth / game::kDesignWidth;
inline constexpr float kScaleY = engine::kViewHeight / game::kDesignHeight;

// View points (the screen layer's space) to the design frame the simulator's commands take, and back.
inline engine::Vec2 toDesign(engine::Vec2 view) {
    return {view.x * game::kDesignWidth / engine::kViewWidth,
            view.y * game::kDesignHeight / engine::kViewHeight};
}
inline engine::Vec2 toView(float x, float y) { return {x * kScaleX, y * kScaleY}; }

// The look registry's variables by the names the simulator's `set` takes, listed here rather than read
// from the game so a renamed or dropped variable shows up as a failing test.
inline const char* const kLookNames[] = {
    "BRIDGE_HAIR",      "BRIDGE_EARINGS",   "BRIDGE_EYES",        "BRIDGE_EYEBROW",      "BRIDGE_EYELESH",
    "BRIDGE_EYESHADOW", "BRIDGE_LIPS",      "BRIDGE_EYELINER",    "BRIDGE_BLUZER",       "BRIDGE_DU_HAIR",
    "BRIDGE_DU_DRESS",  "BRIDGE_DU_EARING", "BRIDGE_DU_NECKLESS", "BRIDGE_DU_STOCKINGS", "BRIDGE_DU_SHOE",
    "BRIDGE_DU_GLOVE",  "BRIDGE_DU_BAG"};

// Trace lines from `since` on, parsed.
inline std::vector<nlohmann::json> parseLines(const std::vector<std::string>& lines, size_t since = 0) {
    std::vector<nlohmann::json> out;
    for (size_t i = since; i < lines.size(); ++i) out.push_back(nlohmann::json::parse(lines[i]));
    return out;
}

// Records of one kind, in order.
inline std::vector<nlohmann::json> ofKind(const std::vector<nlohmann::json>& records,
                                          const std::string& kind) {
    std::vector<nlohmann::json> out;
    for (auto& r : records)
        if (r.value("kind", "") == kind) out.push_back(r);
    return out;
}

// One simulator per test, with lookups on its running screen. A missing node or state fails the test
// and the lookup returns a harmless stand-in, so one absent node gives one clear message.
class GameTest : public ::testing::Test {
protected:
    explicit GameTest(const sim::SimOptions& options = {}) : sim(options) {}

    // Zeroes every look variable and turns the sound on through the simulator's `set`, as a script would.
    void resetRegistry() {
        for (const char* name : kLookNames) ASSERT_TRUE(sim.set(name, 0)) << name;
        ASSERT_TRUE(sim.set("MUSIC", 1));
    }

    // Opens a screen directly, as a test aid; a screen's own tests also reach it as a player does.
    void open(std::unique_ptr<engine::Scene> scene, const std::string& cls) {
        engine::Director::get().replaceScene(std::move(scene));
        sim.frames(1);
        ASSERT_EQ(sim.screenClass(), cls);
    }

    engine::Node* node(const std::string& name) const {
        engine::Node* n = sim.node(name);
        EXPECT_NE(n, nullptr) << "no node " << name << " on " << sim.screenClass();
        return n;
    }
    engine::Sprite* sprite(const std::string& name) const { return static_cast<engine::Sprite*>(node(name)); }
    std::string image(const std::string& name) const {
        auto* s = sprite(name);
        return s ? s->imageFile() : "<missing>";
    }
    int opacity(const std::string& name) const {
        auto* n = node(name);
        return n ? n->opacity() : -1;
    }
    bool visible(const std::string& name) const {
        auto* n = node(name);
        return n && n->isVisible();
    }
    // Position in the design frame (for nodes whose parent is the screen's layer).
    engine::Vec2 designPos(const std::string& name) const {
        engine::Node* n = node(name);
        return n ? toDesign(n->position()) : engine::Vec2{-99999, -99999};
    }

    // A node's box in the view; menu items are placed in their menu's space, so the parent's transform
    // is composed in.
    static engine::Rect worldBox(const engine::Node* n) {
        engine::Rect b = n->boundingBox();
        if (n->parent()) b = engine::transformRect(b, n->parent()->nodeToWorldTransform());
        return b;
    }
    engine::Rect box(const std::string& name) const {
        engine::Node* n = node(name);
        return n ? worldBox(n) : engine::Rect{};
    }
    // Centre of a node's box in the design frame.
    engine::Vec2 centreOf(const std::string& name) const {
        engine::Node* n = node(name);
        if (!n) return {-99999, -99999};
        const engine::Rect b = worldBox(n);
        return toDesign({b.minX() + b.size.width / 2, b.minY() + b.size.height / 2});
    }
    void tapNode(const std::string& name) {
        const engine::Vec2 p = centreOf(name);
        sim.tap(p.x, p.y);
    }

    // The running screen's state under `key`; nothing, with the test failed, when it has none.
    std::optional<engine::StateValue> stateValue(const std::string& key) const {
        for (auto& [k, v] : sim.state())
            if (k == key) return v;
        ADD_FAILURE() << "no state " << key << " on " << sim.screenClass();
        return std::nullopt;
    }
    // A whole-number state; a flag reads as 0 or 1.
    int64_t stateInt(const std::string& key) const {
        const auto v = stateValue(key);
        if (!v) return -999;
        if (auto* i = std::get_if<int64_t>(&*v)) return *i;
        if (auto* b = std::get_if<bool>(&*v)) return *b ? 1 : 0;
        ADD_FAILURE() << key << " is not a whole number";
        return -999;
    }
    bool stateFlag(const std::string& key) const {
        const auto v = stateValue(key);
        if (!v) return false;
        if (auto* b = std::get_if<bool>(&*v)) return *b;
        ADD_FAILURE() << key << " is not a flag";
        return false;
    }

    // The names of the nodes directly under the screen's layer, in drawing order ("" for unnamed ones).
    std::vector<std::string> shownNodes() const {
        std::vector<std::string> names;
        for (auto& child : sim.screen()->children()) names.push_back(child->name());
        return names;
    }
    // The whole list of nodes under the screen's layer, in drawing order: a node the screen shows that
    // the list lacks, or one the list has that the screen lacks, fails by name before the order is
    // compared.
    void expectShownNodes(const std::vector<std::string>& expected) const {
        const std::vector<std::string> shown = shownNodes();
        auto count = [](const std::vector<std::string>& v, const std::string& n) {
            return std::count(v.begin(), v.end(), n);
        };
        for (const std::string& n : shown)
            if (count(shown, n) > count(expected, n))
                ADD_FAILURE() << sim.screenClass() << " shows a node the list does not have: \"" << n << "\"";
        for (const std::string& n : expected)
            if (count(expected, n) > count(shown, n))
                ADD_FAILURE() << sim.screenClass() << " lacks the node \"" << n << "\"";
        EXPECT_EQ(shown, expected) << "the nodes of " << sim.screenClass() << " in drawing order";
    }

    // Steps frame by frame through the scene change a tap or key has just asked for, until input reaches
    // screens again, and checks by the trace how many frames lay between the request and the new screen
    // running: a fade of the game's length by default. A changed length fails with both counts rather
    // than with a screen that is not there yet.
    static constexpr int kFadeFrames = 31;  // 0.5 s at 60 frames a second, and the frame that starts it
    void waitForFade(const std::string& toClass = "", int expectedFrames = kFadeFrames) {
        const std::vector<std::string>& lines = sim.traceLines();
        size_t asked = lines.size();
        for (size_t i = lines.size(); i-- > 0;)
            if (lines[i].find("\"kind\":\"replace\"") != std::string::npos) {
                asked = i;
                break;
            }
        ASSERT_LT(asked, lines.size()) << "no change of screen was asked for";
        engine::Director& d = engine::Director::get();
        for (int guard = 0; d.inputBlocked() && guard < 10 * expectedFrames + 60; ++guard) sim.frames(1);
        const nlohmann::json request = nlohmann::json::parse(sim.traceLines()[asked]);
        for (size_t i = asked + 1; i < sim.traceLines().size(); ++i) {
            const nlohmann::json r = nlohmann::json::parse(sim.traceLines()[i]);
            if (r.value("kind", "") != "running") continue;
            const int frames = r.value("f", 0) - request.value("f", 0);
            EXPECT_EQ(frames, expectedFrames) << "the change of screen to " << r.value("class", "")
                                              << " took " << frames << " frames, expected " << expectedFrames;
            if (!toClass.empty()) {
                ASSERT_EQ(r.value("class", ""), toClass);
                ASSERT_EQ(sim.screenClass(), toClass);
            }
            return;
        }
        ADD_FAILURE() << "no screen came after the change asked for at frame " << request.value("f", 0);
    }

    // Where the trace stands now, for reading only what a step writes.
    size_t mark() const { return sim.traceLines().size(); }
    // Trace records from `since` (an index into traceLines) on, of one kind or of all.
    std::vector<nlohmann::json> records(size_t since = 0, const std::string& kind = "") const {
        auto all = parseLines(sim.traceLines(), since);
        return kind.empty() ? all : ofKind(all, kind);
    }
    // Sound records of one call ("playEffect", "stopEffect", ...) from `since` on.
    std::vector<nlohmann::json> soundCalls(size_t since, const std::string& call) const {
        std::vector<nlohmann::json> out;
        for (auto& r : records(since, "sound"))
            if (r.value("call", "") == call) out.push_back(r);
        return out;
    }
    std::vector<std::string> effectsPlayed(size_t since) const {
        std::vector<std::string> files;
        for (auto& r : soundCalls(since, "playEffect")) files.push_back(r.value("file", ""));
        return files;
    }

    // Particle effects directly under the screen layer, in drawing order.
    std::vector<engine::ParticleSystem*> effects() const {
        std::vector<engine::ParticleSystem*> out;
        for (auto& child : sim.screen()->children())
            if (child->type() == engine::NodeType::Particle)
                out.push_back(static_cast<engine::ParticleSystem*>(child.get()));
        return out;
    }

    sim::Simulator sim;
};

}  // namespace game_test
