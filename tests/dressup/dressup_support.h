// Helpers the dress-up and showcase tests share: opening a screen, touching nodes, reading the trace.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/director.h"
#include "engine/particles.h"
#include "engine/sprite.h"
#include "game/app/game_config.h"
#include "game/common/look_registry.h"
#include "game/screens/scenes.h"
#include "tools/sim/simulator.h"

namespace dressup_test {

inline const char* const kLookNames[] = {
    "BRIDGE_HAIR",      "BRIDGE_EARINGS",  "BRIDGE_EYES",        "BRIDGE_EYEBROW",      "BRIDGE_EYELESH",
    "BRIDGE_EYESHADOW", "BRIDGE_LIPS",     "BRIDGE_EYELINER",    "BRIDGE_BLUZER",       "BRIDGE_DU_HAIR",
    "BRIDGE_DU_DRESS",  "BRIDGE_DU_EARING", "BRIDGE_DU_NECKLESS", "BRIDGE_DU_STOCKINGS", "BRIDGE_DU_SHOE",
    "BRIDGE_DU_GLOVE",  "BRIDGE_DU_BAG"};

// View points to the design frame the simulator's commands take.
inline engine::Vec2 toDesign(engine::Vec2 view) { return {view.x * 768.0f / 480.0f, view.y * 1024.0f / 320.0f}; }

class SimTest : public ::testing::Test {
protected:
    void SetUp() override { resetRegistry(); }

    void resetRegistry() {
        for (const char* name : kLookNames) ASSERT_TRUE(sim.set(name, 0)) << name;
        ASSERT_TRUE(sim.set("MUSIC", 1));
    }

    void openDressUp() {
        engine::Director::get().replaceScene(game::createDressUpSceneScene());
        sim.frames(1);
        ASSERT_EQ(sim.screenClass(), "DressUpScene");
    }
    void openFinal() {
        engine::Director::get().replaceScene(game::createFinalScene());
        sim.frames(1);
        ASSERT_EQ(sim.screenClass(), "Final");
    }

    engine::Node* node(const std::string& name) {
        engine::Node* n = sim.node(name);
        EXPECT_NE(n, nullptr) << "no node " << name;
        return n;
    }
    engine::Sprite* sprite(const std::string& name) { return static_cast<engine::Sprite*>(node(name)); }
    std::string image(const std::string& name) {
        auto* s = sprite(name);
        return s ? s->imageFile() : "<missing>";
    }

    // Centre of a node's bounding box in the design frame.
    engine::Vec2 centreOf(const std::string& name) {
        engine::Node* n = node(name);
        if (!n) return {-1000, -1000};
        engine::Rect b = n->boundingBox();
        // Menu items are placed in their menu's space.
        if (n->parent()) b = engine::transformRect(b, n->parent()->nodeToWorldTransform());
        return toDesign({b.minX() + b.size.width / 2, b.minY() + b.size.height / 2});
    }
    void tapNode(const std::string& name) {
        engine::Vec2 p = centreOf(name);
        sim.tap(p.x, p.y);
    }
    // A point that lies on no wardrobe button, arrow, icon or chrome item.
    static engine::Vec2 neutralPoint() { return {150, 80}; }

    int64_t stateInt(const std::string& key) {
        for (auto& [k, v] : sim.state())
            if (k == key) {
                if (auto* i = std::get_if<int64_t>(&v)) return *i;
                if (auto* b = std::get_if<bool>(&v)) return *b ? 1 : 0;
            }
        ADD_FAILURE() << "no state " << key;
        return -999;
    }
    bool stateFlag(const std::string& key) {
        for (auto& [k, v] : sim.state())
            if (k == key) {
                if (auto* b = std::get_if<bool>(&v)) return *b;
                ADD_FAILURE() << key << " is not a flag";
            }
        ADD_FAILURE() << "no state " << key;
        return false;
    }

    // Trace records written from `since` (an index into traceLines) on, of one kind.
    size_t mark() const { return sim.traceLines().size(); }
    std::vector<nlohmann::json> records(size_t since, const std::string& kind = "") const {
        std::vector<nlohmann::json> out;
        const auto& lines = sim.traceLines();
        for (size_t i = since; i < lines.size(); ++i) {
            auto j = nlohmann::json::parse(lines[i]);
            if (kind.empty() || j.value("kind", "") == kind) out.push_back(std::move(j));
        }
        return out;
    }
    std::vector<std::string> effectsPlayed(size_t since) const {
        std::vector<std::string> files;
        for (auto& r : records(since, "sound"))
            if (r.value("call", "") == "playEffect") files.push_back(r.value("file", ""));
        return files;
    }

    // Particle effects directly under the screen layer, in drawing order.
    std::vector<engine::ParticleSystem*> effects() const {
        std::vector<engine::ParticleSystem*> out;
        for (auto& child : sim.screen()->children())
            if (child->type() == engine::NodeType::Particle) out.push_back(static_cast<engine::ParticleSystem*>(child.get()));
        return out;
    }

    sim::Simulator sim;
};

}  // namespace dressup_test
