// Helpers the spa tests share: opening the spa, finding touch points from nodes' boxes, reading the trace.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/director.h"
#include "engine/particles.h"
#include "engine/sprite.h"
#include "game/screens/scenes.h"
#include "tools/sim/simulator.h"

namespace spa_test {

constexpr float kScaleX = 480.0f / 768.0f;
constexpr float kScaleY = 320.0f / 1024.0f;

// View points (the 480 x 320 layer space) to the design frame the simulator's commands take, and back.
inline engine::Vec2 toDesign(engine::Vec2 view) { return {view.x * 768.0f / 480.0f, view.y * 1024.0f / 320.0f}; }
inline engine::Vec2 toView(float x, float y) { return {x * kScaleX, y * kScaleY}; }

class SpaTest : public ::testing::Test {
protected:
    explicit SpaTest(const sim::SimOptions& options = {}) : sim(options) {}

    void SetUp() override { ASSERT_TRUE(sim.set("MUSIC", 1)); }

    void openSpa() {
        engine::Director::get().replaceScene(game::createSpaSceneScene());
        sim.frames(1);
        ASSERT_EQ(sim.screenClass(), "SpaScene");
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
    int opacity(const std::string& name) {
        auto* n = node(name);
        return n ? n->opacity() : -1;
    }
    bool visible(const std::string& name) {
        auto* n = node(name);
        return n && n->isVisible();
    }
    // A node's position in the design frame.
    engine::Vec2 designPos(const std::string& name) {
        auto* n = node(name);
        return n ? toDesign(n->position()) : engine::Vec2{-99999, -99999};
    }

    // A node's box in the screen layer's space (menu items live in their menu's space).
    engine::Rect box(const std::string& name) {
        engine::Node* n = node(name);
        if (!n) return {};
        engine::Rect b = n->boundingBox();
        if (n->parent() && n->parent() != sim.screen()) b = engine::transformRect(b, n->parent()->nodeToWorldTransform());
        return b;
    }
    engine::Vec2 centreOf(const std::string& name) {
        engine::Rect b = box(name);
        return toDesign({b.minX() + b.size.width / 2, b.minY() + b.size.height / 2});
    }

    // A design point inside every box of `inside` and outside every box of `outside`, searched on a grid
    // over the first box, centre first; fails the test when there is none.
    engine::Vec2 pointIn(std::initializer_list<std::string> inside, std::initializer_list<std::string> outside = {}) {
        std::vector<engine::Rect> in, out;
        for (auto& n : inside) in.push_back(box(n));
        for (auto& n : outside) out.push_back(box(n));
        auto fits = [&](engine::Vec2 p) {
            for (auto& r : in)
                if (!r.containsPoint(p)) return false;
            for (auto& r : out)
                if (r.containsPoint(p)) return false;
            return true;
        };
        const engine::Rect& r = in.front();
        engine::Vec2 centre{r.minX() + r.size.width / 2, r.minY() + r.size.height / 2};
        if (fits(centre)) return toDesign(centre);
        for (int i = 1; i < 20; ++i)
            for (int j = 1; j < 20; ++j) {
                engine::Vec2 p{r.minX() + r.size.width * i / 20, r.minY() + r.size.height * j / 20};
                if (fits(p)) return toDesign(p);
            }
        ADD_FAILURE() << "no point inside " << *inside.begin() << " that fits";
        return {-5000, -5000};
    }
    // A design point outside every named box (to the left of all of them).
    engine::Vec2 pointLeftOf(std::initializer_list<std::string> names) {
        float x = 1e9f, y = 0;
        for (auto& n : names) {
            engine::Rect b = box(n);
            if (b.minX() < x) x = b.minX(), y = b.minY() + b.size.height / 2;
        }
        return toDesign({x - 20, y});
    }

    int64_t stateInt(const std::string& key) {
        for (auto& [k, v] : sim.state())
            if (k == key) {
                if (auto* i = std::get_if<int64_t>(&v)) return *i;
                ADD_FAILURE() << key << " is not an integer";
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
    static std::string page(int i, const char* field) {
        return "treatmentPages[" + std::to_string(i) + "]." + field;
    }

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
    int countEffects(size_t since, const std::string& file) const {
        int n = 0;
        for (auto& f : effectsPlayed(since)) n += f == file;
        return n;
    }

    // Particle effects of one file directly under the screen layer.
    int particleCount(const std::string& file) const {
        int n = 0;
        for (auto& child : sim.screen()->children())
            if (child->type() == engine::NodeType::Particle &&
                static_cast<engine::ParticleSystem*>(child.get())->file() == file)
                ++n;
        return n;
    }

    // An arrow acts where the touch begins; the touch ends in empty space so nothing else is picked up.
    void pressArrow(const std::string& arrow) {
        engine::Vec2 p = centreOf(arrow);
        sim.down(p.x, p.y);
        sim.frames(1);
        sim.up(p.x, p.y);
        sim.frames(1);
    }
    // Turns forward from page 1 to `target` and lets the slides end.
    void turnTo(int target) {
        for (int i = 0; i < 6 && stateInt("page") < target; ++i) pressArrow("nextArrow");
        for (int i = 0; i < 6 && stateInt("page") > target; ++i) pressArrow("prevArrow");
        sim.wait(0.5);
        ASSERT_EQ(stateInt("page"), target);
    }

    sim::Simulator sim;
};

}  // namespace spa_test
