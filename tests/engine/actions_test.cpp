// Timed actions: timing and end values, easing, overlapping moves and frame animations.
#include "engine/actions.h"

#include <cmath>

#include "engine/sprite.h"
#include "engine_fixture.h"

using namespace engine;
using enginetest::EngineTest;

namespace {

// Drives timed actions on one sprite by stepping the director in frames of 1/60 s, then reads the
// node's properties after counted frames. A 1-second action is therefore at its middle after 30
// frames and over after 60. Expected values follow from two rules: an action takes its start value
// when it begins, not when it is created, and of two actions on the same property the one that
// began later decides. Much of the arithmetic below is frame counts multiplied by a step per
// frame.
class ActionsTest : public EngineTest {
protected:
    // The base set-up has to come first: it writes a.png and points the director at its folder,
    // and the sprite created next loads that image.
    void SetUp() override {
        EngineTest::SetUp();
        auto scene = Scene::create();
        node = scene->addChild(Sprite::create("a.png"));
        Director::get().runWithScene(std::move(scene));
    }
    // Borrowed from the scene, which the director holds after the move; once a test replaces that
    // scene, this pointer must not be relied on.
    Sprite* node = nullptr;
};

// One action and the property it changes. The action comes from a factory because running it gives
// up its ownership.
struct TimingCase {
    const char* name;
    std::function<std::unique_ptr<Action>()> make;
    std::function<float(const Node&)> read;
    // Expected readings after 0, 30 and 60 frames.
    float start, middle, end;
};

TEST_F(ActionsTest, FiniteActionsReachStartMiddleAndExactEnd) {
    // The rotation goes past a full turn on purpose: 500 must be read back as 500, not wrapped to
    // 140. The fade's true middle is 127.5, which an integer opacity cannot hold.
    const std::vector<TimingCase> cases = {
        {"move",
         [] {
             return MoveTo::create(1.0f, {60, 30});
         },
         [](const Node& n) { return n.position().x; }, 0, 30, 60},
        {"scale", [] { return ScaleTo::create(1.0f, 3.0f, 0.5f); }, [](const Node& n) { return n.scaleX(); },
         1, 2, 3},
        {"rotate", [] { return RotateTo::create(1.0f, 500.0f); }, [](const Node& n) { return n.rotation(); },
         0, 250, 500},
        {"fade", [] { return FadeOut::create(1.0f); }, [](const Node& n) { return float(n.opacity()); }, 255,
         128, 0},
        {"sine-in",
         [] {
             // At half the time the curve gives 1 - cos(45 degrees), about 0.293, so x is near
             // 29.3 instead of 50.
             return EaseSineIn::create(MoveTo::create(1.0f, {100, 0}));
         },
         [](const Node& n) { return n.position().x; }, 0, 100.0f * (1.0f - std::cos(3.14159265f / 4)), 100},
        {"back-in-out",
         [] {
             return EaseBackInOut::create(MoveTo::create(1.0f, {100, 0}));
         },
         [](const Node& n) { return n.position().x; }, 0, 50, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one node, so what the last one left must be undone: after the fade, for
        // example, the opacity is 0.
        node->setPosition(0, 0);
        node->setScale(1);
        node->setRotation(0);
        node->setOpacity(255);
        node->runAction(c.make());
        // Read before a frame has passed: running an action must not move the value yet.
        EXPECT_NEAR(c.read(*node), c.start, 1e-4);
        frames(30);
        EXPECT_NEAR(c.read(*node), c.middle, 1.0);
        EXPECT_EQ(node->numberOfRunningActions(), 1);
        frames(30);
        // Compared exactly, unlike the middle: the last step has to land on the target itself,
        // whatever rounding the sixty added time steps carry.
        EXPECT_EQ(c.read(*node), c.end);
        EXPECT_EQ(node->numberOfRunningActions(), 0);
    }
}

TEST_F(ActionsTest, EasingCurvesAtStartMiddleAndEnd) {
    // The inner moves are only there to be wrapped. The curves are asked directly through ease(),
    // without a node or a frame.
    EaseSineIn sine(MoveTo::create(1, {}));
    EaseBackInOut back(MoveTo::create(1, {}));
    EXPECT_NEAR(sine.ease(0), 0, 1e-6);
    EXPECT_NEAR(sine.ease(0.5f), 1 - std::cos(3.14159265 / 4), 1e-6);
    EXPECT_NEAR(sine.ease(1), 1, 1e-6);
    EXPECT_NEAR(back.ease(0), 0, 1e-6);
    EXPECT_NEAR(back.ease(0.5f), 0.5, 1e-6);
    EXPECT_NEAR(back.ease(1), 1, 1e-6);
    EXPECT_LT(back.ease(0.2f), 0.0f);  // overshoots backwards first
    EXPECT_GT(back.ease(0.8f), 1.0f);  // and past the end before settling
}

TEST_F(ActionsTest, BackInOutMoveOvershootsAtBothEndsAndSettlesExactly) {
    node->setPosition(0, 0);
    node->runAction(EaseBackInOut::create(MoveTo::create(1.0f, {100, 0})));
    // Frames 12 and 48 are 0.2 and 0.8 of the second, the points where the curve itself lies below
    // 0 and above 1, so x is below 0 and then above 100.
    frames(12);
    EXPECT_LT(node->position().x, 0.0f);
    frames(36);
    EXPECT_GT(node->position().x, 100.0f);
    frames(12);
    EXPECT_EQ(node->position(), Vec2(100, 0));
}

TEST_F(ActionsTest, SequenceRunsInTurnAndTakesStartValuesWhenEachBegins) {
    node->runAction(Sequence::create(MoveTo::create(0.5f, {10, 0}), MoveTo::create(0.5f, {10, 20})));
    frames(30);
    EXPECT_EQ(node->position(), Vec2(10, 0));
    frames(15);
    // Frame 45 is halfway through the second move. That move covers 20 / 30, about 0.67, per
    // frame, so the tolerance of 0.8 allows for one frame of difference.
    EXPECT_NEAR(node->position().y, 10, 0.8);
    // x holds still because the second move starts from (10, 0). Had it taken its start when the
    // sequence was created, x would be travelling from 0 to 10 again.
    EXPECT_EQ(node->position().x, 10);
    frames(20);
    EXPECT_EQ(node->position(), Vec2(10, 20));
    EXPECT_EQ(node->numberOfRunningActions(), 0);
}

TEST_F(ActionsTest, RepeatForeverKeepsCycling) {
    node->runAction(
        RepeatForever::create(Sequence::create(ScaleTo::create(0.5f, 2.0f), ScaleTo::create(0.5f, 1.0f))));
    frames(30);
    EXPECT_FLOAT_EQ(node->scaleX(), 2.0f);
    frames(30);
    EXPECT_FLOAT_EQ(node->scaleX(), 1.0f);
    // Ten more cycles of 60 frames, after which the action must still be there.
    frames(600);
    EXPECT_EQ(node->numberOfRunningActions(), 1);
}

TEST_F(ActionsTest, OverlappingMovesLetTheLastStartedDecide) {
    node->runAction(MoveTo::create(1.0f, {100, 0}));
    frames(10);
    node->runAction(MoveTo::create(1.0f, {0, 100}));
    EXPECT_EQ(node->numberOfRunningActions(), 2);
    // These are frames 11 to 59 counted from the first move, which lasts 60, so both moves are
    // running at each check.
    for (int i = 0; i < 49; ++i) {
        const Vec2 before = node->position();
        frames(1);
        // The second move is stepped after the first, so it always writes last.
        EXPECT_LT(node->position().y - before.y, 3.0f);
        // The second move raises y by 100 / 60, about 1.67, per frame. If the first move won a
        // frame, y would fall back towards 0 and fail here; the bound of 3 above catches the jump
        // when it returns.
        EXPECT_GT(node->position().y, before.y);
    }
    frames(20);
    EXPECT_EQ(node->position(), Vec2(0, 100));
}

// Two actions on one node, the second run `gap` frames after the first. Read `mid` frames after the
// second was run, and again long after both have ended.
struct OverlapCase {
    const char* name;
    std::function<std::unique_ptr<Action>()> first;
    // With 0 both actions are run before the next frame.
    int gap;
    std::function<std::unique_ptr<Action>()> second;
    int mid;
    // Vec2 serves as a plain pair here: scale fills both halves, while rotation and opacity use x
    // and leave y at 0.
    Vec2 atMid, atEnd;
    std::function<Vec2(const Node&)> read;
};

Vec2 positionOf(const Node& n) { return n.position(); }

TEST_F(ActionsTest, OfOverlappingActionsTheOneRunLastDecides) {
    using Seq = Sequence;
    // The mid values come from where the first action had got to when the second began. The scale
    // has reached 1 + 12 / 60 = 1.2, and halfway from there to 0.5 is 0.85. The rotation has
    // reached 90 * 20 / 60 = 30, and halfway from there to -30 is 0.
    const std::vector<OverlapCase> cases = {
        // From (100 * 10 / 60, 0), halfway to (0, 100).
        {"shorter after longer",
         [] {
             return MoveTo::create(1.0f, {100, 0});
         },
         10,
         [] {
             // Over after 12 frames, when the first move still has 38 of its 60 to go. If that one
             // took up writing again, the node would end at (100, 0).
             return MoveTo::create(0.2f, {0, 100});
         },
         6,
         {100.0f / 12, 50},
         {0, 100},
         positionOf},
        {"longer after shorter",
         [] {
             return MoveTo::create(0.2f, {100, 0});
         },
         6,
         [] {
             // Begins at (50, 0), as the first move is 6 of its 12 frames along; 30 of 60 frames
             // later that gives (25, 50).
             return MoveTo::create(1.0f, {0, 100});
         },
         30,
         {25, 50},
         {0, 100},
         positionOf},
        {"equal lengths",
         [] {
             return MoveTo::create(0.5f, {100, 0});
         },
         15,
         [] {
             // The mid reading falls on the very frame in which the first move ends, so its exact
             // end value (100, 0) must not show through.
             return MoveTo::create(0.5f, {0, 100});
         },
         15,
         {25, 50},
         {0, 100},
         positionOf},
        // A press bounce and then a slide: the bounce's way back begins after the slide began, and yields.
        {"sequence run first",
         [] {
             return Seq::create(MoveTo::create(0.1f, {0, 10}), MoveTo::create(0.1f, {0, 0}));
         },
         3,
         [] {
             // Begins at (0, 5), three of six frames up the bounce, and is at (-50, 2.5) three
             // frames later. The way back would end at (0, 0) three frames after the slide
             // arrives, which is why it has to yield.
             return MoveTo::create(0.1f, {-100, 0});
         },
         3,
         {-50, 2.5f},
         {-100, 0},
         positionOf},
        // A later sequence takes over only once its own move begins.
        {"later sequence waits",
         [] {
             return MoveTo::create(1.0f, {100, 0});
         },
         0,
         [] {
             // The delay lasts 30 frames, so at frame 15 the first move is undisturbed at x 25.
             // The inner move begins at frame 30 and ends at 42, before the first would at 60.
             return Seq::create(DelayTime::create(0.5f), MoveTo::create(0.2f, {0, 100}));
         },
         15,
         {25, 0},
         {0, 100},
         positionOf},
        {"scale",
         [] { return ScaleTo::create(1.0f, 2.0f); },
         12,
         [] { return ScaleTo::create(0.2f, 0.5f); },
         6,
         {0.85f, 0.85f},
         {0.5f, 0.5f},
         [](const Node& n) { return Vec2(n.scaleX(), n.scaleY()); }},
        {"rotation",
         [] { return RotateTo::create(1.0f, 90.0f); },
         20,
         [] { return RotateTo::create(0.2f, -30.0f); },
         6,
         {0, 0},
         {-30, 0},
         [](const Node& n) { return Vec2(n.rotation(), 0); }},
        // The later fade has ended at 0 long before the first would: the node stays invisible.
        {"fade",
         [] { return FadeOut::create(1.0f); },
         30,
         [] { return FadeOut::create(0.2f); },
         18,
         {0, 0},
         {0, 0},
         [](const Node& n) { return Vec2(float(n.opacity()), 0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A failed expectation does not stop the loop, so actions of the case before could still
        // be running and would write over the values reset below.
        node->stopAllActions();
        node->setPosition(0, 0);
        node->setScale(1);
        node->setRotation(0);
        node->setOpacity(255);
        node->runAction(c.first());
        frames(c.gap);
        node->runAction(c.second());
        frames(c.mid);
        // Tight enough to notice a single frame: even the slowest motion here, the scale's,
        // changes by 0.7 / 12, about 0.058, per frame.
        EXPECT_NEAR(c.read(*node).x, c.atMid.x, 0.02f);
        EXPECT_NEAR(c.read(*node).y, c.atMid.y, 0.02f);
        // Long enough for the overruled action to run out as well, so a late write by it would
        // show in the end value.
        frames(100);
        EXPECT_EQ(c.read(*node), c.atEnd);
        EXPECT_EQ(node->numberOfRunningActions(), 0);
    }
}

struct DurationCase {
    const char* name;
    std::function<std::unique_ptr<Action>()> make;
    // True only at the exact end value, so it tells frame 59 from frame 60.
    std::function<bool(const Node&)> atRest;
};

// How an action comes to be run: by a timer, by a touch, or while a screen is built before it enters
// (at once or behind a fade).
enum class Starter { Timer, Touch, Creation, CreationBehindAFade };

// Counting starts after the frame in which the action was run or its scene entered. From there a
// 1-second action must show a change after 1 frame, be unfinished after 59 and finished after 60.
// A first step that swallowed or added a frame would fail for one starter and pass for another.
TEST_F(ActionsTest, TimedActionsTakeTheirWholeDurationWhoeverRunsThem) {
    const std::vector<DurationCase> actions = {
        {"move",
         [] {
             return MoveTo::create(1.0f, {60, 30});
         },
         [](const Node& n) { return n.position() == Vec2(60, 30); }},
        {"fade", [] { return FadeOut::create(1.0f); }, [](const Node& n) { return n.opacity() == 0; }},
        {"sequence",
         [] {
             return Sequence::create(MoveTo::create(0.5f, {10, 0}), MoveTo::create(0.5f, {10, 20}));
         },
         [](const Node& n) { return n.position() == Vec2(10, 20); }},
    };
    const std::pair<Starter, const char*> starters[] = {
        {Starter::Timer, "timer"},
        {Starter::Touch, "touch"},
        {Starter::Creation, "creation"},
        {Starter::CreationBehindAFade, "creation behind a fade"}};
    Director& d = Director::get();
    for (const auto& a : actions)
        for (auto [starter, starterName] : starters) {
            SCOPED_TRACE(std::string(a.name) + " from " + starterName);
            // Up to the end of the frame in which the action was run (or its screen entered).
            Node* target = nullptr;
            if (starter == Starter::Timer || starter == Starter::Touch) {
                target = d.runningScene()->addChild(Sprite::create("a.png"));
                bool ran = false;
                auto start = [&] {
                    target->runAction(a.make());
                    ran = true;
                };
                if (starter == Starter::Timer) {
                    target->scheduleOnce([&](float) { start(); }, "start", 0.25f);
                    // Stepped one frame at a time to stop right after the frame in which the timer
                    // fires, at about the 15th; 30 is a limit in case it never does.
                    for (int i = 0; i < 30 && !ran; ++i) frames(1);
                } else {
                    frames(3);
                    target->addTouchListener({.onBegan =
                                                  [&](const Touch&) {
                                                      start();
                                                      return false;
                                                  },
                                              .onMoved = {},
                                              .onEnded = {}});
                    // The listener is called within this call, between two frames, so the next
                    // frame is the action's first.
                    d.touchBegan({1, 1});
                    d.touchEnded({1, 1});
                }
                ASSERT_TRUE(ran);
            } else {
                auto scene = Scene::create();
                target = scene->addChild(Sprite::create("a.png"));
                // Run while the scene is not yet running, so the action has to wait for it to
                // enter.
                target->runAction(a.make());
                if (starter == Starter::Creation)
                    d.replaceScene(std::move(scene));
                else
                    d.replaceSceneWithFade(0.5f, std::move(scene));
                frames(1);  // the new screen enters at the end of this frame
                // This holds with the fade too. Its 30 frames are part of the 60 counted below, as
                // the action plays behind the fade and not after it.
                ASSERT_TRUE(target->isRunning());
                EXPECT_EQ(target->position(), Vec2(0, 0));
            }
            EXPECT_EQ(target->opacity(), 255);
            frames(1);
            // Either property will do, so that one check serves both the moves and the fade.
            EXPECT_TRUE(target->position() != Vec2(0, 0) || target->opacity() != 255) << "not begun";
            frames(58);
            EXPECT_FALSE(a.atRest(*target)) << "at rest after 59 frames";
            frames(1);
            EXPECT_TRUE(a.atRest(*target)) << "not at rest after 60 frames";
            EXPECT_EQ(target->numberOfRunningActions(), 0);
            // The touch listener refers to locals of this pass, so the target must go before they
            // do. The other two starters put it in a scene of its own, which the next replacement
            // takes away.
            if (starter == Starter::Timer || starter == Starter::Touch) target->parent()->removeChild(target);
        }
}

TEST_F(ActionsTest, FrameAnimationShowsEachFrameForItsDelay) {
    // The sprite already shows a.png, so b.png comes first to make the change visible. A delay of
    // 0.1 s is 6 frames.
    auto anim = std::make_shared<Animation>(Animation{{"b.png", "a.png"}, 0.1f});
    node->runAction(Animate::create(anim));
    frames(1);
    EXPECT_EQ(node->imageFile(), "b.png");
    EXPECT_EQ(node->contentSize(), Size(40, 20));
    // Six frames have now passed, and the second image is due on exactly this one.
    frames(5);
    EXPECT_EQ(node->imageFile(), "a.png");
    frames(6);
    EXPECT_EQ(node->imageFile(), "a.png");
    EXPECT_EQ(node->numberOfRunningActions(), 0);
}

TEST_F(ActionsTest, ActionsOfANodeNotYetInTheRunningSceneWait) {
    auto scene = Scene::create();
    Sprite* waiting = scene->addChild(Sprite::create("a.png"));
    waiting->runAction(MoveTo::create(0.5f, {50, 0}));
    // Twice the length of the move: had it been counting time while waiting, it would be over by
    // now.
    frames(60);
    EXPECT_EQ(waiting->position(), Vec2(0, 0));
    Director::get().replaceScene(std::move(scene));
    frames(1);  // the replacement takes effect at the end of this frame
    frames(30);
    EXPECT_EQ(waiting->position(), Vec2(50, 0));
}

}  // namespace
