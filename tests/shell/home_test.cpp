// The home screen: the play button's slide and tap, and the exit rule of the back key.
#include "shell_support.h"

namespace shell_test {
namespace {

using HomeTest = ShellTest;

const engine::Vec2 kParked{-617.9971f, 209.4969f};
const engine::Vec2 kShown{382.0029f, 209.4969f};

void expectNear(engine::Vec2 got, engine::Vec2 want, float tol = 0.01f) {
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
}

TEST_F(HomeTest, LayoutAtCreation) {
    expectShownNodes({"backgroundSprite", "starsEffect", "playButton"});
    expectNear(designPos("backgroundSprite"), {384, 512});
    expectNear(designPos("starsEffect"), {384, 512});
    expectNear(designPos("playButton"), kParked);
    EXPECT_EQ(static_cast<engine::Sprite*>(node("playButton"))->imageFile(), "mainscreen_play_btn.png");
    EXPECT_EQ(stateInt("backPressCount"), 1);
    EXPECT_EQ(stateInt("exitCountdown"), 5);
    EXPECT_EQ(sim.timers(), (std::vector<std::string>{"update", "load_btn_3"}));
}

TEST_F(HomeTest, PlayButtonSlidesInAfterSevenTenthsWithOvershoot) {
    sim.frames(41);  // just before 0.7 s
    expectNear(designPos("playButton"), kParked);
    float minX = 1e9f, maxX = -1e9f;
    // The timer runs in the 42nd frame; its 1.0 s move is stepped from the next one, for 60 frames.
    const int moved = framesUntil([&] { return designPos("playButton").x != kParked.x; }, 10);
    EXPECT_EQ(moved, 2);
    int restedAfter = -1;
    for (int i = 1; i <= 70; ++i) {
        const float x = designPos("playButton").x;
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        EXPECT_NEAR(designPos("playButton").y, kParked.y, 0.01f);
        if (restedAfter < 0 && node("playButton")->numberOfRunningActions() == 0) restedAfter = i;
        sim.frames(1);
    }
    EXPECT_EQ(restedAfter, 60);  // counted from the move's first frame
    // Back-in-out easing: a little backwards first, a little beyond the end before settling.
    EXPECT_LT(minX, kParked.x - 1);
    EXPECT_GT(maxX, kShown.x + 1);
    expectNear(designPos("playButton"), kShown);
    EXPECT_EQ(node("playButton")->numberOfRunningActions(), 0);
}

// The tap uses the button's box where it is now: parked, sliding or arrived.
TEST_F(HomeTest, PlayTapWorksWhereverTheButtonIs) {
    for (int framesFirst : {5, 60, 120}) {
        SCOPED_TRACE(framesFirst);
        sim.relaunch();
        sim.frames(framesFirst);
        const size_t from = mark();
        const engine::Vec2 at = centreOf("playButton");
        sim.down(at.x, at.y);
        EXPECT_EQ(
            count({{"kind", "replace"}, {"class", "Level_Screen"}, {"transition", "fade"}, {"duration", 0.5}},
                  from),
            1u);
        // The pulse runs on the button while the fade has already started.
        EXPECT_TRUE(engine::Director::get().isReplacementPending() ||
                    engine::Director::get().isTransitioning());
        sim.frames(1);
        EXPECT_GT(node("playButton")->scaleX(), 0.625f);
        sim.up(at.x, at.y);
        waitForFade("Level_Screen");
    }
}

TEST_F(HomeTest, TapOnTheFinalPlaceBeforeTheButtonArrivesDoesNothing) {
    sim.frames(20);
    const size_t from = mark();
    sim.tap(kShown.x, kShown.y);
    EXPECT_EQ(count({{"kind", "replace"}}, from), 0u);
    EXPECT_EQ(sim.screenClass(), "HelloWorld");
}

TEST_F(HomeTest, PulseScalesToOnePointOneAndBack) {
    sim.wait(1.8);
    const engine::Vec2 at = centreOf("playButton");
    sim.down(at.x, at.y);
    float peak = 0;
    for (int i = 0; i < 30; ++i) {
        sim.frames(1);
        peak = std::max(peak, node("playButton")->scaleX());
    }
    EXPECT_NEAR(peak, 1.1f * 0.625f, 1e-4);
    EXPECT_FLOAT_EQ(node("playButton")->scaleX(), 0.625f);
    EXPECT_FLOAT_EQ(node("playButton")->scaleY(), 0.3125f);
    sim.up(at.x, at.y);
}

// Hints on the layer: sprites of the hint image, the newest named after the member.
std::vector<engine::Sprite*> hints(const sim::Simulator& s) {
    std::vector<engine::Sprite*> out;
    for (auto& child : s.screen()->children())
        if (auto* sp = dynamic_cast<engine::Sprite*>(child.get()); sp && sp->imageFile() == "blank.png")
            out.push_back(sp);
    return out;
}

struct ExitStep {
    const char* input;  // "back", "menu" or "tick" (one second)
    int countAfter;     // backPressCount; 0 = the application has ended
    int hintsAfter;
};

struct ExitCase {
    const char* name;
    std::vector<ExitStep> steps;
};

class ExitRuleTest : public ShellTest, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(ExitRuleTest, FollowsTheCounterTable) {
    for (const ExitStep& step : GetParam().steps) {
        SCOPED_TRACE(step.input);
        const std::string in = step.input;
        if (in == "tick")
            sim.wait(1.0);
        else
            sim.key(in);
        if (step.countAfter == 0) {
            EXPECT_TRUE(sim.ended());
            EXPECT_EQ(count({{"kind", "exit"}}), 1u);
            return;
        }
        ASSERT_FALSE(sim.ended());
        EXPECT_EQ(stateInt("backPressCount"), step.countAfter);
        EXPECT_EQ(int(hints(sim).size()), step.hintsAfter);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ExitRuleTest,
    ::testing::Values(
        ExitCase{"BackTwice", {{"back", 2, 1}, {"back", 0, 0}}},
        ExitCase{
            "BackWithinFiveTicks",
            {{"back", 2, 1}, {"tick", 2, 1}, {"tick", 2, 1}, {"tick", 2, 1}, {"tick", 2, 1}, {"back", 0, 0}}},
        ExitCase{"FifthTickDisarms",
                 {{"back", 2, 1},
                  {"tick", 2, 1},
                  {"tick", 2, 1},
                  {"tick", 2, 1},
                  {"tick", 2, 1},
                  {"tick", 1, 1},
                  {"back", 2, 2},
                  {"back", 0, 0}}},
        ExitCase{"MenuKeyArmsLikeBack", {{"menu", 2, 1}, {"back", 0, 0}}},
        ExitCase{"MenuWhileArmedOverArms",
                 {{"back", 2, 1},
                  {"menu", 3, 2},
                  {"back", 4, 3},
                  {"back", 5, 4},
                  {"tick", 5, 4},
                  {"tick", 5, 4},
                  {"tick", 5, 4},
                  {"tick", 5, 4},
                  {"tick", 1, 4},
                  {"back", 2, 5},
                  {"back", 0, 0}}},
        ExitCase{"EnterKeyCounts", {{"enter", 2, 1}, {"enter", 3, 2}, {"back", 4, 3}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HomeTest, FifthTickWithdrawsOnlyTheNewestHint) {
    sim.key("back");
    sim.wait(2.0);
    sim.key("menu");  // a second hint, while the first is still up
    ASSERT_EQ(hints(sim).size(), 2u);
    engine::Sprite* older = hints(sim)[0];
    engine::Sprite* newest = hints(sim)[1];
    EXPECT_EQ(older->name(), "");
    EXPECT_EQ(newest->name(), "exitPopup");
    EXPECT_NEAR(toDesign(newest->position()).x, 384, 0.01);
    EXPECT_NEAR(toDesign(newest->position()).y, 512, 0.01);
    EXPECT_FLOAT_EQ(newest->scaleX(), 1.3f * 0.625f);
    EXPECT_FLOAT_EQ(newest->scaleY(), 1.3f * 0.3125f);

    // The timer was started by the first key and keeps its pace: its fifth tick is 5 s after that key.
    sim.frames(3 * 60 - 1);
    EXPECT_EQ(stateInt("exitCountdown"), 1);
    EXPECT_EQ(stateInt("backPressCount"), 3);
    sim.frames(1);
    EXPECT_EQ(stateInt("exitCountdown"), 5);
    EXPECT_EQ(stateInt("backPressCount"), 1);
    EXPECT_EQ(sim.timers(), std::vector<std::string>{"update"});

    sim.wait(0.5);
    EXPECT_GT(newest->opacity(), 0);
    EXPECT_LT(newest->opacity(), 255);
    sim.wait(1.6);
    EXPECT_EQ(newest->opacity(), 0);
    EXPECT_EQ(newest->position(), engine::Vec2(100, -20));  // layer points, not the design frame
    EXPECT_EQ(older->opacity(), 255);
    EXPECT_TRUE(older->isVisible());
    EXPECT_NEAR(toDesign(older->position()).x, 384, 0.01);
}

TEST_F(HomeTest, EveryCreationReportsTheLevelAndBringsABanner) {
    playToStageSelection();
    sim.key("back");
    sim.frames(1);
    ASSERT_EQ(sim.screenClass(), "HelloWorld");
    const json level = {
        {"kind", "appsflyer"}, {"name", "af_level"}, {"params", {{"Level Reached", "Level Screen"}}}};
    EXPECT_EQ(count(level), 2u);
    EXPECT_EQ(count({{"kind", "ad"}, {"object", "banner#2"}, {"call", "create"}}), 1u);
    // The new screen starts over: its counter and its button.
    EXPECT_EQ(stateInt("backPressCount"), 1);
    EXPECT_NEAR(designPos("playButton").x, kParked.x, 0.01);
}

}  // namespace
}  // namespace shell_test
