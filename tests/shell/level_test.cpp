// The stage selection screen: its slides, the section taps and their events, back image and back key.
#include <algorithm>
#include <map>

#include "platform/activity_bridge.h"
#include "shell_support.h"

namespace shell_test {
namespace {

using LevelTest = ShellTest;

// The expected path of one element, in design points. Each slide changes a single coordinate, x
// for the back button and y for the sections, and the test works out which from the two ends.
struct Slide {
    const char* name;
    engine::Vec2 from, to;
    int startFrame;  // frames after the screen starts running
};

// The start frames are delays at 60 frames a second: 1.2 s is 72 and 1.6 s is 96. Every slide runs
// towards larger coordinates, which the overshoot checks rely on; one going left or down would
// fail them.
const Slide kSlides[] = {
    {"backButton", {-104.45874f, 246.436203f}, {104.45874f, 246.436203f}, 96},
    {"spaSection", {190, -400}, {190, 680}, 72},
    {"makeupSection", {565, -400}, {565, 680}, 72},
    {"dressUpSection", {384, -780}, {384, 230}, 96},
};

TEST_F(LevelTest, ReachedFromThePlayButtonWithTheBridgeCall) {
    // Marked before the tap on the play button, so the single bridge call is counted over the
    // whole way from the home screen to this one.
    const size_t from = mark();
    playToStageSelection();
    EXPECT_EQ(
        count({{"kind", "bridge"}, {"method", "openURL"}, {"text", "ca-app-pub-3940256099942544/5224354917"}},
              from),
        1u);
    expectShownNodes(
        {"backgroundSprite", "starsEffect", "backButton", "spaSection", "makeupSection", "dressUpSection"});
    // No upkeep of its own.
    const std::vector<std::string> timers = sim.timers();
    EXPECT_EQ(std::count(timers.begin(), timers.end(), "update"), 0);
}

TEST_F(LevelTest, SectionsSlideInAfterTheirDelaysWithOvershoot) {
    open(game::createLevelScreenScene(), "Level_Screen");
    for (const Slide& s : kSlides) {
        EXPECT_NEAR(designPos(s.name).x, s.from.x, 0.01) << s.name;
        EXPECT_NEAR(designPos(s.name).y, s.from.y, 0.01) << s.name;
    }
    // started holds the first frame at which an element had left its place; lowest and highest
    // hold the extremes of its travel. All three are keyed by node name.
    std::map<std::string, int> started;
    std::map<std::string, float> lowest, highest;
    // Positions are sampled before the frame is run, so index 72 means the state after 72 frames.
    // 200 frames are about 3.3 s, long enough for the latest slide, starting at 96, to settle.
    for (int frame = 0; frame < 200; ++frame) {
        for (const Slide& s : kSlides) {
            const engine::Vec2 p = designPos(s.name);
            // The small tolerance keeps rounding in the conversion to design points from counting
            // as movement.
            const bool moved = std::abs(p.x - s.from.x) > 1e-3 || std::abs(p.y - s.from.y) > 1e-3;
            if (moved && !started.count(s.name)) started[s.name] = frame;
            const float along = s.from.x != s.to.x ? p.x : p.y;
            // The count() test matters because operator[] would supply 0 for a new name, and 0
            // could pass for a real position. It works within one statement because, since C++17,
            // the right side is evaluated before the left side creates the entry.
            lowest[s.name] = std::min(lowest.count(s.name) ? lowest[s.name] : along, along);
            highest[s.name] = std::max(highest.count(s.name) ? highest[s.name] : along, along);
        }
        sim.frames(1);
    }
    for (const Slide& s : kSlides) {
        SCOPED_TRACE(s.name);
        // Reading started below would insert 0 for an element that never moved, so the test stops
        // here with a clear failure instead.
        ASSERT_TRUE(started.count(s.name));
        EXPECT_NEAR(started[s.name], s.startFrame, 2);
        EXPECT_NEAR(designPos(s.name).x, s.to.x, 0.01);
        EXPECT_NEAR(designPos(s.name).y, s.to.y, 0.01);
        // The ends are taken along the same axis that was sampled. For the spa section they are
        // -400 and 680, so it must dip below -401 and rise above 681.
        const float from = s.from.x != s.to.x ? s.from.x : s.from.y;
        const float to = s.from.x != s.to.x ? s.to.x : s.to.y;
        EXPECT_LT(lowest[s.name], from - 1);  // back-in-out: under the start, then over the end
        EXPECT_GT(highest[s.name], to + 1);
    }
    // Start frames may be off by two against the table, but elements with equal delays must start
    // in the very same frame, and the two groups exactly 24 frames apart.
    EXPECT_EQ(started["spaSection"], started["makeupSection"]);
    EXPECT_EQ(started["dressUpSection"], started["backButton"]);
    EXPECT_EQ(started["dressUpSection"] - started["spaSection"], 24);  // 1.6 s against 1.2 s
    EXPECT_EQ(sim.timers(), std::vector<std::string>{});
}

// One tap and its outcome: the node tapped, the level event it reports, and the class of the
// screen that replaces this one.
struct SectionCase {
    const char* node;
    const char* started;  // "Level Started" value, "" for none
    const char* target;
};

class SectionTapTest : public ShellTest, public ::testing::WithParamInterface<SectionCase> {};

TEST_P(SectionTapTest, ReportsAndOpensItsTarget) {
    const SectionCase& c = GetParam();
    open(game::createLevelScreenScene(), "Level_Screen");
    sim.wait(2.8);
    const size_t from = mark();
    tapNode(c.node);
    const std::string started = c.started;
    std::vector<json> events;
    // af_level is also sent with other parameters, such as "Level Reached" at launch, so only
    // events with "Level Started" count here.
    for (auto& r : recordsMatching({{"kind", "appsflyer"}, {"name", "af_level"}}, from))
        if (r["params"].contains("Level Started")) events.push_back(r);
    if (started.empty()) {
        EXPECT_TRUE(events.empty());
    } else {
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0]["name"], "af_level");
        // The whole parameter object is compared, unlike with matches(), so an extra parameter
        // fails too.
        EXPECT_EQ(events[0]["params"], json({{"Level Started", started}}));
    }
    const long sound = indexOf({{"kind", "sound"},
                                {"call", "playEffect"},
                                {"file", "Button.mp3"},
                                {"loop", false},
                                {"pitch", 1.0},
                                {"pan", 0.0},
                                {"gain", 1.0}},
                               from);
    const long replace =
        indexOf({{"kind", "replace"}, {"class", c.target}, {"transition", "fade"}, {"duration", 0.5}}, from);
    // indexOf gives -1 when nothing matches. Checking the sound first is what makes the next line
    // meaningful: with sound at -1 any replacement would pass, while with sound at 0 or more an
    // absent replacement fails.
    ASSERT_GE(sound, 0);
    EXPECT_GT(replace, sound);
    EXPECT_EQ(count({{"kind", "replace"}}, from), 1u);
    waitForFade(c.target);
}

// The node name becomes the test's name, so it must be unique among the cases and contain only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Sections, SectionTapTest,
    ::testing::Values(SectionCase{"backButton", "", "HelloWorld"},
                      SectionCase{"spaSection", "Level 2 : Spa up Screen", "SpaScene"},
                      SectionCase{"makeupSection", "Level 3 : Makeup Screen", "MakeUpScene"},
                      SectionCase{"dressUpSection", "Level 3 : Dress up Screen", "DressUpScene"}),
    [](const auto& info) { return std::string(info.param.node); });

TEST_F(LevelTest, SilentTapsChangeNothingElse) {
    open(game::createLevelScreenScene(), "Level_Screen");
    sim.wait(2.8);
    // MUSIC silences the button sound as well as the music; the event and the scene change must
    // not depend on it.
    ASSERT_TRUE(sim.set("MUSIC", 0));
    const size_t from = mark();
    tapNode("spaSection");
    EXPECT_EQ(count({{"kind", "sound"}, {"call", "playEffect"}}, from), 0u);
    EXPECT_EQ(
        count({{"kind", "appsflyer"}, {"params", {{"Level Started", "Level 2 : Spa up Screen"}}}}, from), 1u);
    EXPECT_EQ(count({{"kind", "replace"}, {"class", "SpaScene"}, {"transition", "fade"}}, from), 1u);
}

TEST_F(LevelTest, ASectionIsHitWhereItIsNotWhereItWillBe) {
    open(game::createLevelScreenScene(), "Level_Screen");
    // Half a second is 30 frames, well before the spa section starts to move at about frame 72, so
    // it still sits at its starting place.
    sim.wait(0.5);
    size_t from = mark();
    sim.tap(190, 680);  // the spa section's final place, empty for now
    EXPECT_EQ(count({{"kind", "replace"}}, from), 0u);
    from = mark();
    sim.tap(190, -400);  // where it waits, below the screen
    EXPECT_EQ(count({{"kind", "replace"}, {"class", "SpaScene"}}, from), 1u);
}

// Every test runs on the state the earlier ones left: a touch inside all four elements (as can happen while
// they slide) runs each action in order, and the last replacement asked for wins.
TEST_F(LevelTest, ATouchInsideSeveralElementsRunsEachInOrder) {
    open(game::createLevelScreenScene(), "Level_Screen");
    // Ten frames is long before the first slide begins, so the shared position set below still
    // holds when the tap arrives.
    sim.frames(10);
    for (const char* name : {"backButton", "spaSection", "makeupSection", "dressUpSection"})
        node(name)->setPosition(node("spaSection")->position());
    const size_t from = mark();
    const engine::Vec2 at = designPos("spaSection");
    sim.tap(at.x, at.y);
    // Events and replacements are flattened into one list to show how they interleave. An event is
    // represented by the value of its first parameter, so this expects every service record here
    // to have one.
    std::vector<std::string> order;
    for (auto& r : records(from)) {
        if (r["kind"] == "appsflyer") order.push_back(r["params"].begin().value());
        if (r["kind"] == "replace") order.push_back("replace " + std::string(r["class"]));
    }
    EXPECT_EQ(order,
              (std::vector<std::string>{"Level Screen", "replace HelloWorld", "Level 2 : Spa up Screen",
                                        "replace SpaScene", "Level 3 : Makeup Screen", "replace MakeUpScene",
                                        "Level 3 : Dress up Screen", "replace DressUpScene"}));
    EXPECT_EQ(count({{"kind", "sound"}, {"file", "Button.mp3"}}, from), 4u);
    waitForFade("DressUpScene");
}

TEST_F(LevelTest, BackImageFadesWithAPulseAndBackKeyLeavesAtOnce) {
    open(game::createLevelScreenScene(), "Level_Screen");
    sim.wait(2.8);
    size_t from = mark();
    const engine::Vec2 at = centreOf("backButton");
    sim.down(at.x, at.y);
    // Six frames are 0.1 s, inside the 0.5 s fade, so node() still finds the button on the
    // outgoing screen. The scale is compared with its resting value of 0.625.
    sim.frames(6);
    EXPECT_GT(node("backButton")->scaleX(), 0.625f);  // the pulse shows during the fade
    sim.up(at.x, at.y);
    EXPECT_EQ(count({{"kind", "replace"}, {"class", "HelloWorld"}, {"transition", "fade"}, {"duration", 0.5}},
                    from),
              1u);
    EXPECT_EQ(count({{"kind", "sound"}, {"file", "Button.mp3"}}, from), 1u);

    // The tap has already replaced the screen, so a fresh one is opened for the key. The key needs
    // no wait for the slides, plays no sound and swaps the screen within one frame.
    open(game::createLevelScreenScene(), "Level_Screen");
    from = mark();
    sim.key("back");
    EXPECT_EQ(count({{"kind", "replace"}, {"class", "HelloWorld"}, {"transition", "none"}}, from), 1u);
    EXPECT_EQ(count({{"kind", "sound"}}, from), 0u);
    sim.frames(1);
    EXPECT_EQ(sim.screenClass(), "HelloWorld");

    open(game::createLevelScreenScene(), "Level_Screen");
    from = mark();
    sim.key("menu");
    sim.frames(1);
    EXPECT_EQ(count({{"kind", "replace"}}, from), 0u);
}

TEST_F(LevelTest, AMissingActivityMethodMakesTheBridgeCallDoNothing) {
    // The host methods are registered for the whole process. They are installed again below, and
    // the check in between is an EXPECT, which does not leave the test early, so later tests keep
    // their bridge.
    platform::jni::clearHostMethods();
    const size_t from = mark();
    open(game::createLevelScreenScene(), "Level_Screen");
    EXPECT_EQ(count({{"kind", "bridge"}}, from), 0u);
    platform::jni::installHostMethods();
    // A lookup succeeds only if class, name and signature all agree: first the signature differs,
    // taking an int, then the class, and last all three match.
    EXPECT_FALSE(platform::jni::findStaticMethod(platform::jni::kActivityClass, "openURL", "(I)V"));
    EXPECT_FALSE(platform::jni::findStaticMethod("org/other/Activity", "openURL", "(Ljava/lang/String;)V"));
    EXPECT_TRUE(
        platform::jni::findStaticMethod(platform::jni::kActivityClass, "openURL", "(Ljava/lang/String;)V"));
}

}  // namespace
}  // namespace shell_test
