// Timed actions: timing and end values, easing, overlapping moves and frame animations.
#include <cmath>

#include "engine/actions.h"
#include "engine/sprite.h"
#include "engine_fixture.h"

using namespace engine;
using enginetest::EngineTest;

namespace {

class ActionsTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        auto scene = Scene::create();
        node = scene->addChild(Sprite::create("a.png"));
        Director::get().runWithScene(std::move(scene));
    }
    Sprite* node = nullptr;
};

struct TimingCase {
    const char* name;
    std::function<std::unique_ptr<Action>()> make;
    std::function<float(const Node&)> read;
    float start, middle, end;
};

TEST_F(ActionsTest, FiniteActionsReachStartMiddleAndExactEnd) {
    const std::vector<TimingCase> cases = {
        {"move", [] { return MoveTo::create(1.0f, {60, 30}); }, [](const Node& n) { return n.position().x; }, 0, 30, 60},
        {"scale", [] { return ScaleTo::create(1.0f, 3.0f, 0.5f); }, [](const Node& n) { return n.scaleX(); }, 1, 2, 3},
        {"rotate", [] { return RotateTo::create(1.0f, 500.0f); }, [](const Node& n) { return n.rotation(); }, 0, 250, 500},
        {"fade", [] { return FadeOut::create(1.0f); }, [](const Node& n) { return float(n.opacity()); }, 255, 128, 0},
        {"sine-in", [] { return EaseSineIn::create(MoveTo::create(1.0f, {100, 0})); },
         [](const Node& n) { return n.position().x; }, 0, 100.0f * (1.0f - std::cos(3.14159265f / 4)), 100},
        {"back-in-out", [] { return EaseBackInOut::create(MoveTo::create(1.0f, {100, 0})); },
         [](const Node& n) { return n.position().x; }, 0, 50, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        node->setPosition(0, 0);
        node->setScale(1);
        node->setRotation(0);
        node->setOpacity(255);
        node->runAction(c.make());
        EXPECT_NEAR(c.read(*node), c.start, 1e-4);
        frames(30);
        EXPECT_NEAR(c.read(*node), c.middle, 1.0);
        EXPECT_EQ(node->numberOfRunningActions(), 1);
        frames(30);
        EXPECT_EQ(c.read(*node), c.end);
        EXPECT_EQ(node->numberOfRunningActions(), 0);
    }
}

TEST_F(ActionsTest, EasingCurvesAtStartMiddleAndEnd) {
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
    EXPECT_NEAR(node->position().y, 10, 0.8);
    EXPECT_EQ(node->position().x, 10);
    frames(20);
    EXPECT_EQ(node->position(), Vec2(10, 20));
    EXPECT_EQ(node->numberOfRunningActions(), 0);
}

TEST_F(ActionsTest, RepeatForeverKeepsCycling) {
    node->runAction(RepeatForever::create(
        Sequence::create(ScaleTo::create(0.5f, 2.0f), ScaleTo::create(0.5f, 1.0f))));
    frames(30);
    EXPECT_FLOAT_EQ(node->scaleX(), 2.0f);
    frames(30);
    EXPECT_FLOAT_EQ(node->scaleX(), 1.0f);
    frames(600);
    EXPECT_EQ(node->numberOfRunningActions(), 1);
}

TEST_F(ActionsTest, OverlappingMovesLetTheLastStartedDecide) {
    node->runAction(MoveTo::create(1.0f, {100, 0}));
    frames(10);
    node->runAction(MoveTo::create(1.0f, {0, 100}));
    EXPECT_EQ(node->numberOfRunningActions(), 2);
    for (int i = 0; i < 49; ++i) {
        const Vec2 before = node->position();
        frames(1);
        // The second move is stepped after the first, so it always writes last.
        EXPECT_LT(node->position().y - before.y, 3.0f);
        EXPECT_GT(node->position().y, before.y);
    }
    frames(20);
    EXPECT_EQ(node->position(), Vec2(0, 100));
}

TEST_F(ActionsTest, FrameAnimationShowsEachFrameForItsDelay) {
    auto anim = std::make_shared<Animation>(Animation{{"b.png", "a.png"}, 0.1f});
    node->runAction(Animate::create(anim));
    frames(1);
    EXPECT_EQ(node->imageFile(), "b.png");
    EXPECT_EQ(node->contentSize(), Size(40, 20));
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
    frames(60);
    EXPECT_EQ(waiting->position(), Vec2(0, 0));
    Director::get().replaceScene(std::move(scene));
    frames(1);  // the replacement takes effect at the end of this frame
    frames(30);
    EXPECT_EQ(waiting->position(), Vec2(50, 0));
}

}  // namespace
