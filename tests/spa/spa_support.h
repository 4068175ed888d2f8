// Helpers the spa tests share: opening the spa, finding touch points from nodes' boxes, reading the trace.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "engine/particles.h"
#include "game/screens/scenes.h"
#include "support/game_test_support.h"

namespace spa_test {

using game_test::kScaleX;
using game_test::kScaleY;
using game_test::toDesign;
using game_test::toView;

class SpaTest : public game_test::GameTest {
protected:
    explicit SpaTest(const sim::SimOptions& options = {}) : GameTest(options) {}

    void SetUp() override { ASSERT_TRUE(sim.set("MUSIC", 1)); }

    void openSpa() { open(game::createSpaSceneScene(), "SpaScene"); }

    // A design point inside every box of `inside` and outside every box of `outside`, searched on a grid
    // over the first box, centre first; fails the test when there is none.
    engine::Vec2 pointIn(std::initializer_list<std::string> inside,
                         std::initializer_list<std::string> outside = {}) {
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

    // Stricter than the shared lookup: every spa state read as a number is one, so a flag there is a fault.
    int64_t stateInt(const std::string& key) const {
        const auto v = stateValue(key);
        if (!v) return -999;
        if (!std::holds_alternative<int64_t>(*v)) {
            ADD_FAILURE() << key << " is not an integer";
            return -999;
        }
        return std::get<int64_t>(*v);
    }
    static std::string page(int i, const char* field) {
        return "treatmentPages[" + std::to_string(i) + "]." + field;
    }

    int countEffects(size_t since, const std::string& file) const {
        int n = 0;
        for (auto& f : effectsPlayed(since)) n += f == file;
        return n;
    }

    // Particle effects of one file directly under the screen layer.
    int particleCount(const std::string& file) const {
        int n = 0;
        for (auto* effect : effects()) n += effect->file() == file;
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
};

}  // namespace spa_test
