// Timers, scene replacement and fades, the stopped frame loop and the audio facade's records.
#include "engine/actions.h"
#include "engine/sprite.h"
#include "engine_fixture.h"

using namespace engine;
using enginetest::EngineTest;

namespace {

// A screen that counts its lifetime and its timer ticks into shared counters.
struct Probe {
    int alive = 0, entered = 0, destroyed = 0, ticks = 0, touches = 0;
};

// Holds the probe by reference and captures `this` in both its timer and its listener, so the
// probe must outlive the layer, and both callbacks must be gone once the layer is.
class ProbeLayer : public Layer {
public:
    explicit ProbeLayer(Probe& p, std::string cls) : probe(p), cls_(std::move(cls)) {
        ++probe.alive;
        // Interval 0 fires on every frame, so `ticks` equals the number of frames in which the
        // layer's timers ran.
        schedule([this](float) { ++probe.ticks; }, "tick", 0);
        addTouchListener({.onBegan = [this](const Touch&) {
            ++probe.touches;
            return true;
        }});
    }
    ~ProbeLayer() override {
        --probe.alive;
        ++probe.destroyed;
    }
    std::string screenClass() const override { return cls_; }
    Probe& probe;

private:
    std::string cls_;
};

// The scene owns the layer, and the layer counts itself on construction. A scene that is dropped
// before it ever runs therefore still shows up in `destroyed`.
std::unique_ptr<Scene> probeScene(Probe& p, const std::string& cls) {
    auto s = Scene::create();
    s->addChild(std::make_unique<ProbeLayer>(p, cls));
    return s;
}

using SchedulerTest = EngineTest;

// The probes outlive the scenes: the fixture's tear-down destroys whatever scene is still running.
class DirectorTest : public EngineTest {
protected:
    // Members rather than locals of the test body: locals would be gone before the fixture's
    // TearDown, leaving the layers' destructors to write through dangling references.
    Probe a, b, c;
};

TEST_F(SchedulerTest, OnceRepeatRescheduleAndUnscheduleFromInside) {
    auto scene = Scene::create();
    Node* n = scene->addChild(Node::create());
    Director::get().runWithScene(std::move(scene));
    std::vector<uint64_t> once, every, selfStop;
    // Frames last 1/60 s here, so 0.7 s falls due on frame 42, 1.0 s on frames 60 and 120, and 0.5
    // s on frames 30 and 60.
    n->scheduleOnce([&](float) { once.push_back(Director::get().framesRun()); }, "once", 0.7f);
    n->schedule([&](float) { every.push_back(Director::get().framesRun()); }, "every", 1.0f);
    n->schedule(
        [&](float) {
            selfStop.push_back(Director::get().framesRun());
            // Removes the timer whose callback is still running, in the same frame 60 in which
            // "every" also fires; neither may disturb the other.
            if (selfStop.size() == 2) n->unschedule("self");
        },
        "self", 0.5f);
    EXPECT_EQ(n->scheduledNames(), (std::vector<std::string>{"once", "every", "self"}));
    frames(150);
    EXPECT_EQ(once, (std::vector<uint64_t>{42}));
    EXPECT_EQ(every, (std::vector<uint64_t>{60, 120}));
    EXPECT_EQ(selfStop, (std::vector<uint64_t>{30, 60}));
    EXPECT_EQ(n->scheduledNames(), (std::vector<std::string>{"every"}));

    // Scheduling a name again keeps one entry and takes the new interval.
    n->schedule([&](float) { every.push_back(Director::get().framesRun()); }, "every", 0.5f);
    EXPECT_EQ(n->scheduledNames(), (std::vector<std::string>{"every"}));
    frames(30);
    EXPECT_EQ(every.size(), 4u);  // the half second already counted is kept: frames 151 and 180
    n->scheduleUpdate();
    // The per-frame update is listed first although it was scheduled last.
    EXPECT_EQ(n->scheduledNames().front(), "update");
}

TEST_F(DirectorTest, ReplacementAskedInsideACallbackTakesEffectAfterIt) {
    Director& d = Director::get();
    d.runWithScene(probeScene(a, "A"));
    Node* layerA = d.runningScene()->layer();
    std::string seenInside;
    layerA->addTouchListener({.onBegan = [&](const Touch&) {
        // Swapping at once would destroy layer A, and with it the closure that is executing, so
        // the request has to wait for the frame to run.
        d.replaceScene(probeScene(b, "B"));
        seenInside = d.runningScene()->screenClass();  // still A inside the callback
        return true;
    }});
    d.touchBegan({1, 1});
    EXPECT_EQ(seenInside, "A");
    EXPECT_EQ(d.runningScene()->screenClass(), "A");
    d.touchEnded({1, 1});  // blocked: a replacement is pending
    frames(1);
    EXPECT_EQ(d.runningScene()->screenClass(), "B");
    EXPECT_EQ(a.destroyed, 1);
    auto running = rec.ofKind("running");
    ASSERT_EQ(running.size(), 2u);
    EXPECT_EQ(std::get<std::string>(*running[1].find("class")), "B");
}

TEST_F(DirectorTest, LastReplacementWinsAndTheOthersNeverRun) {
    Director& d = Director::get();
    d.runWithScene(probeScene(a, "A"));
    d.replaceSceneWithFade(0.5f, probeScene(b, "B"));
    d.replaceScene(probeScene(c, "C"));
    // The superseded scene is destroyed by the second request itself, before any frame runs.
    EXPECT_EQ(b.destroyed, 1);
    frames(2);
    EXPECT_EQ(d.runningScene()->screenClass(), "C");
    EXPECT_EQ(b.ticks, 0);
    // Each request is recorded, including the one that was dropped.
    EXPECT_EQ(rec.ofKind("replace").size(), 2u);
}

TEST_F(DirectorTest, FadeBlocksInputRunsBothScenesAndDestroysTheOldOneAtTheEnd) {
    Director& d = Director::get();
    d.runWithScene(probeScene(a, "A"));
    frames(1);
    d.replaceSceneWithFade(0.5f, probeScene(b, "B"));
    frames(1);  // the fade starts at the end of this frame
    ASSERT_TRUE(d.isTransitioning());
    const int aTicks = a.ticks;
    d.touchBegan({1, 1});
    d.touchEnded({1, 1});
    d.keyReleased(KeyCode::Back);
    EXPECT_EQ(a.touches + b.touches, 0);
    // 15 frames are 0.25 s, half of the 0.5 s fade; the 15 further down complete it.
    frames(15);
    EXPECT_NEAR(d.fadeBlackness(), 1.0f, 0.05f);  // midpoint: black
    EXPECT_EQ(a.ticks, aTicks + 15);
    EXPECT_EQ(b.ticks, 15);  // the new scene's timers count from the fade's start
    EXPECT_EQ(a.destroyed, 0);
    frames(15);
    EXPECT_FALSE(d.isTransitioning());
    EXPECT_EQ(a.destroyed, 1);
    EXPECT_EQ(d.runningScene()->screenClass(), "B");
    frames(5);  // the old scene's timer and listener died with it (asan would see a call into it)
    d.touchBegan({1, 1});
    d.touchEnded({1, 1});
    EXPECT_EQ(b.touches, 1);
}

TEST_F(DirectorTest, StoppedFrameLoopFreezesTimersAndActions) {
    Director& d = Director::get();
    d.runWithScene(probeScene(a, "A"));
    Node* layer = d.runningScene()->layer();
    auto* s = layer->addChild(Sprite::create("a.png"));
    s->runAction(MoveTo::create(1.0f, {60, 0}));
    frames(30);
    d.stopAnimation();
    const int ticks = a.ticks;
    const Vec2 pos = s->position();
    // Frames are still requested while the loop is stopped, but they must not advance the move: 30
    // frames before and 30 after make up its full second.
    frames(100);
    EXPECT_EQ(a.ticks, ticks);
    EXPECT_EQ(s->position(), pos);
    d.startAnimation();
    frames(30);
    EXPECT_EQ(s->position(), Vec2(60, 0));
}

TEST_F(DirectorTest, EndingDuringAFadeTearsBothScenesDownOnce) {
    Director& d = Director::get();
    d.runWithScene(probeScene(a, "A"));
    d.replaceSceneWithFade(0.5f, probeScene(b, "B"));
    // The first frame only takes up the request, so the fade is barely under way and both scenes
    // are alive when the end comes.
    frames(3);
    d.end();
    // A second call must add neither another "exit" record nor another teardown.
    d.end();
    frames(1);
    EXPECT_EQ(a.destroyed, 1);
    EXPECT_EQ(b.destroyed, 1);
    EXPECT_EQ(rec.ofKind("exit").size(), 1u);
}

TEST_F(DirectorTest, AudioCallsAreRecordedAndTheVolumeClamped) {
    AudioEngine& audio = Director::get().audio();
    const unsigned h1 = audio.playEffect("Shower.mp3", true);
    const unsigned h2 = audio.playEffect("Button.mp3");
    EXPECT_EQ(h2, h1 + 1);
    audio.stopEffect(h1);
    audio.setEffectsVolume(5.0f);
    EXPECT_FLOAT_EQ(audio.effectsVolume(), 1.0f);
    auto sounds = rec.ofKind("sound");
    // Two plays, one stop and one volume change, in call order; the indexes below rely on it.
    ASSERT_EQ(sounds.size(), 4u);
    EXPECT_EQ(std::get<bool>(*sounds[0].find("loop")), true);
    EXPECT_EQ(std::get<int64_t>(*sounds[2].find("handle")), int64_t(h1));
    // The record keeps the volume as requested, while the engine's own value is clamped to 1.
    EXPECT_EQ(std::get<double>(*sounds[3].find("volume")), 5.0);
}

}  // namespace
