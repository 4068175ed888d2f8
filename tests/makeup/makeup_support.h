// Helpers the makeup tests share: opening the screen, finding touch points on nodes, reading state and trace.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/common/design_frame.h"
#include "game/screens/scenes.h"
#include "support/game_test_support.h"

namespace makeup_test {

using game_test::toDesign;

// The frame's scale factors under the short names the makeup tables read best with.
inline constexpr float kFsx = game_test::kScaleX;
inline constexpr float kFsy = game_test::kScaleY;

// Every node a makeup touch may be tested against; a touch point for one of them avoids all the others.
inline std::vector<std::string> controlNames() {
    std::vector<std::string> names = {"nextArrow",      "prevArrow",    "pageUpArrow",  "pageDownArrow",
                                      "hairIcon",       "eyeIcon",      "eyelinerTool", "eyeShadowIcon",
                                      "eyeShadowBrush", "eyelashIcon",  "eyelashBrush", "eyebrowBrush",
                                      "blusherIcon",    "blusherBrush", "lipsIcon",     "earringIcon"};
    for (const char* group : {"hairThumbs", "earringThumbs", "eyeThumbs", "eyelinerThumbs", "eyeShadowThumbs",
                              "eyelashThumbs", "eyebrowThumbs", "blusherThumbs", "lipsThumbs"})
        for (int i = 1; i <= 9; ++i) names.push_back(std::string(group) + "[" + std::to_string(i) + "]");
    return names;
}

// One row of the makeup screen's categories, by their numbers on the screen.
struct CategoryCase {
    int number;
    const char* title;
    int phase;
    const char* button;      // the button the player touches to open it
    const char* mainButton;  // the button that bounces
    float restX, restY;
    const char* thumbs;
    const char* pageKey;
};

inline const std::vector<CategoryCase>& categories() {
    static const std::vector<CategoryCase> all = {
        {1, "hair", 0, "hairIcon", "hairIcon", 250, 80, "hairThumbs", "hairPage"},
        {2, "eyeLenses", 0, "eyeIcon", "eyeIcon", 540, 80, "eyeThumbs", "eyePage"},
        {3, "eyeliner", 1, "eyelinerTool", "eyelinerTool", 265, 80, "eyelinerThumbs", "eyelinerPage"},
        {4, "eyeShadow", 1, "eyeShadowIcon", "eyeShadowIcon", 500, 100, "eyeShadowThumbs", "eyeShadowPage"},
        {5, "eyelashes", 2, "eyelashIcon", "eyelashIcon", 215, 115, "eyelashThumbs", "eyelashPage"},
        {6, "eyebrows", 2, "eyebrowBrush", "eyebrowBrush", 515, 60, "eyebrowThumbs", "eyebrowPage"},
        {7, "blusher", 3, "blusherIcon", "blusherIcon", 227, 120, "blusherThumbs", "blusherPage"},
        {8, "lipstick", 3, "lipsIcon", "lipsIcon", 545, 110, "lipsThumbs", "lipsPage"},
        {9, "earrings", 4, "earringIcon", "earringIcon", 384, 120, "earringThumbs", "earringPage"},
    };
    return all;
}

inline const char* const kPageKeys[] = {"hairPage",      "eyePage",     "eyelinerPage",
                                        "eyeShadowPage", "eyelashPage", "eyebrowPage",
                                        "blusherPage",   "lipsPage",    "earringPage"};

inline std::string item(const std::string& group, int n) { return group + "[" + std::to_string(n) + "]"; }

// Options of the simulator the next fixture builds; a suite may change them before its tests run.
inline sim::SimOptions& simOptions() {
    static sim::SimOptions options;
    return options;
}

class MakeUpTest : public game_test::GameTest {
protected:
    MakeUpTest() : GameTest(simOptions()) {}

    void SetUp() override { resetRegistry(); }

    void openMakeUp() { open(game::createMakeUpSceneScene(), "MakeUpScene"); }
    // Long enough for every slide, bounce, page move and wobble to end.
    void settle() { sim.wait(0.7); }

    void expectAt(const std::string& name, float x, float y) {
        engine::Vec2 p = designPos(name);
        EXPECT_NEAR(p.x, x, 0.01) << name;
        EXPECT_NEAR(p.y, y, 0.01) << name;
    }
    // x given in view points (the slides that park a button a fixed 1000 points off an edge).
    void expectAtViewX(const std::string& name, float viewX, float designY) {
        engine::Node* n = node(name);
        if (!n) return;
        EXPECT_NEAR(n->position().x, viewX, 0.01) << name;
        EXPECT_NEAR(toDesign(n->position()).y, designY, 0.01) << name;
    }

    // A design point inside the node's box that lies in no other control's box, so a touch there reaches
    // only this control.
    engine::Vec2 pointOn(const std::string& name) {
        engine::Node* n = node(name);
        if (!n) return {-5000, -5000};
        const engine::Rect b = worldBox(n);
        std::vector<engine::Rect> others;
        for (const std::string& other : controlNames())
            if (other != name)
                if (engine::Node* o = sim.node(other)) others.push_back(worldBox(o));
        for (int ring = 0; ring <= 8; ++ring)
            for (int ix = -ring; ix <= ring; ++ix)
                for (int iy = -ring; iy <= ring; ++iy) {
                    engine::Vec2 p{b.minX() + b.size.width * (0.5f + ix / 17.0f),
                                   b.minY() + b.size.height * (0.5f + iy / 17.0f)};
                    bool clear = true;
                    for (const auto& r : others) clear = clear && !r.containsPoint(p);
                    if (clear) return toDesign(p);
                }
        ADD_FAILURE() << "no point of " << name << " lies outside every other control";
        return toDesign({b.minX() + b.size.width / 2, b.minY() + b.size.height / 2});
    }
    // A point that is on no control of the screen.
    engine::Vec2 neutralPoint() {
        for (float x = 100; x < 700; x += 20) {
            engine::Vec2 view = sim::designToView(x, 950);
            bool clear = true;
            std::vector<std::string> avoid = controlNames();
            for (const char* chrome :
                 {"settingsButton", "homeItem", "soundItem", "restartItem", "prevItem", "nextItem"})
                avoid.push_back(chrome);
            for (const std::string& other : avoid)
                if (engine::Node* o = sim.node(other)) clear = clear && !worldBox(o).containsPoint(view);
            if (clear) return {x, 950};
        }
        ADD_FAILURE() << "no neutral point";
        return {384, 950};
    }
    // Unlike the shared tap at a box's centre, a makeup tap avoids the controls that overlap this one.
    void tapNode(const std::string& name) {
        engine::Vec2 p = pointOn(name);
        sim.tap(p.x, p.y);
    }
    void tapAndSettle(const std::string& name) {
        tapNode(name);
        settle();
    }
    void tapNeutral() {
        engine::Vec2 p = neutralPoint();
        sim.tap(p.x, p.y);
    }

    // Forward steps from phase 0 to `phase`, each finished.
    void goToPhase(int phase) {
        for (int i = 0; i < phase; ++i) tapAndSettle("nextArrow");
        ASSERT_EQ(stateInt("phase"), phase);
    }
    void openCategory(const CategoryCase& c) {
        goToPhase(c.phase);
        tapAndSettle(c.button);
        ASSERT_EQ(stateInt("openCategory"), c.number) << c.title;
    }
};

}  // namespace makeup_test
