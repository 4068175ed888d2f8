// Entering and leaving the makeup stage: back, next and restart items, the back key, the home path.
#include <algorithm>

#include "makeup_support.h"

namespace makeup_test {
namespace {

// Leaves the makeup stage by each of its exits and compares what was written on the way, in order,
// with what the exit should cause. A test opens the stage, opens the settings panel if the exit is
// one of its items, takes a mark and triggers the exit; story then reduces the later records to
// short labels. Most tests go on to check the screen that follows. One test instead walks in from
// the home screen, and a derived fixture repeats the next item with no ads available.
class MakeUpFlowTest : public MakeUpTest {
protected:
    // Settling first lets moving nodes come to rest before the button is tapped. A failed
    // assertion here ends only this helper, so the calling test carries on.
    void openPanel() {
        settle();
        tapNode("settingsButton");
        settle();
        ASSERT_EQ(stateInt("panelClosed"), 0);
    }
    // Kinds of interest in the order they were written, with a short label each.
    std::vector<std::string> story(size_t since) {
        std::vector<std::string> out;
        // Records of other kinds or calls are dropped, so exact comparisons hold whatever else is
        // written in between. Missing fields read as empty text, and a missing duration as -1,
        // which matches no expected label.
        for (auto& r : records(since)) {
            const std::string kind = r.value("kind", "");
            if (kind == "sound" && r.value("call", "") == "playEffect")
                out.push_back("sound " + r.value("file", ""));
            else if (kind == "appsflyer" && r.value("call", "") == "event")
                out.push_back("appsflyer " + r.value("name", ""));
            else if (kind == "adjust" && r.value("call", "") == "event")
                out.push_back("adjust " + r.value("token", ""));
            else if (kind == "ad" && r.value("call", "") == "show")
                out.push_back("show");
            else if (kind == "replace")
                out.push_back("replace " + r.value("class", "") + " " + r.value("transition", "") + " " +
                              std::to_string(r.value("duration", -1.0)));
        }
        return out;
    }
};

TEST_F(MakeUpFlowTest, NextReportsTheStageAndFadesToDressUp) {
    openMakeUp();
    openPanel();
    const size_t since = mark();
    tapNode("nextItem");
    const auto s = story(since);
    // Guards the indexing below. The list is not compared whole, because an interstitial may or
    // may not have loaded by now and its label would come before the replacement.
    ASSERT_GE(s.size(), 4u);
    EXPECT_EQ(s[0], "sound Tap_Sound.mp3");
    EXPECT_EQ(s[1], "appsflyer af_level_achieved");
    EXPECT_EQ(s[2], "adjust m7ug3k");
    // Both sides go through std::to_string, which writes 0.5 as 0.500000; a literal 0.5 in the
    // text would not match.
    EXPECT_EQ(s.back(), "replace DressUpScene fade " + std::to_string(0.5));
    for (auto& r : records(since, "appsflyer"))
        if (r.value("call", "") == "event") {
            EXPECT_EQ(r["params"], (nlohmann::json{{"Level Completed", "Level 2 : Make up Screen"}}));
        }
    waitForFade("DressUpScene");
}

TEST_F(MakeUpFlowTest, NextShowsTheInterstitialOnceItsLoadHasCompleted) {
    openMakeUp();
    // Gives the interstitial's load time to complete, so that the exact list below can demand the
    // show, placed before the screen is replaced.
    sim.wait(3.0);
    openPanel();
    const size_t since = mark();
    tapNode("nextItem");
    EXPECT_EQ(story(since),
              (std::vector<std::string>{"sound Tap_Sound.mp3", "appsflyer af_level_achieved", "adjust m7ug3k",
                                        "show", "replace DressUpScene fade " + std::to_string(0.5)}));
    // The label in the story only says that a show was asked for. The service's own record carries
    // an event field instead of that call, so it is looked for separately.
    bool shown = false;
    for (auto& r : records(since, "ad")) shown = shown || r.value("event", "") == "shown";
    EXPECT_TRUE(shown);
}

// An ad service that never finishes initialising: no load ever completes.
class MakeUpNoAdsTest : public MakeUpFlowTest {
protected:
    // Runs once before the suite's first fixture is built, so the option is in place by then. The
    // teardown puts the defaults back, otherwise later suites in the same process would run
    // without ads too.
    static void SetUpTestSuite() { simOptions().adInitNever = true; }
    static void TearDownTestSuite() { simOptions() = {}; }
};

TEST_F(MakeUpNoAdsTest, NextWithNoInterstitialStillReportsAndLeaves) {
    openMakeUp();
    openPanel();
    const size_t since = mark();
    tapNode("nextItem");
    // The same list as with a loaded ad, less the show: leaving must not wait for an interstitial
    // that never comes.
    EXPECT_EQ(story(since),
              (std::vector<std::string>{"sound Tap_Sound.mp3", "appsflyer af_level_achieved", "adjust m7ug3k",
                                        "replace DressUpScene fade " + std::to_string(0.5)}));
    waitForFade("DressUpScene");
}

TEST_F(MakeUpFlowTest, BackItemFadesToTheSpaWithoutEvents) {
    openMakeUp();
    openPanel();
    const size_t since = mark();
    tapNode("prevItem");
    // The exact comparison also proves that going back reports no event and shows no ad.
    EXPECT_EQ(story(since), (std::vector<std::string>{"sound Tap_Sound.mp3",
                                                      "replace SpaScene fade " + std::to_string(0.5)}));
    waitForFade("SpaScene");
}

TEST_F(MakeUpFlowTest, RestartBuildsAFreshScreenAndKeepsTheRegistry) {
    openMakeUp();
    openCategory(categories()[3]);  // eye shadow, phase 1
    const engine::Vec2 p = pointOn("eyeShadowThumbs[2]");
    sim.tap(p.x, p.y);
    // Precondition for the checks after the restart: without a stored choice, a registry that had
    // been cleared could not be told from one that was kept.
    ASSERT_EQ(BRIDGE_EYESHADOW, 2);
    openPanel();
    const size_t since = mark();
    tapNode("restartItem");
    EXPECT_EQ(story(since), (std::vector<std::string>{"sound Tap_Sound.mp3",
                                                      "replace MakeUpScene fade " + std::to_string(0.5)}));
    waitForFade("MakeUpScene");
    EXPECT_EQ(stateInt("phase"), 0);
    EXPECT_EQ(stateInt("eyeShadowChoice"), 0);
    EXPECT_FALSE(sprite("eyeShadowOverlays[2]")->isVisible());
    // The choice lives in two places: the screen's own state starts again at 0 with its overlay
    // hidden, while the registry outlives the screen and still holds 2.
    EXPECT_EQ(BRIDGE_EYESHADOW, 2);
}

TEST_F(MakeUpFlowTest, BackKeyLeavesForTheStageSelectionAtOnce) {
    openMakeUp();
    const size_t since = mark();
    sim.key("back");
    sim.frames(1);
    // Unlike the panel's items, the key makes no tap sound and uses no fade, so a single frame is
    // enough for the new screen to be current.
    EXPECT_EQ(story(since), (std::vector<std::string>{"replace Level_Screen none " + std::to_string(0.0)}));
    EXPECT_EQ(sim.screenClass(), "Level_Screen");
}

TEST_F(MakeUpFlowTest, PlayerReachesTheMakeupStageFromTheHomeScreen) {
    ASSERT_EQ(sim.screenClass(), "HelloWorld");
    // Tapping before the slide has ended could miss the button, so each wait on this path comes
    // before the tap that depends on it.
    sim.wait(2.0);  // the play button slides in
    tapNode("playButton");
    sim.wait(1.0);
    ASSERT_EQ(sim.screenClass(), "Level_Screen");
    sim.wait(2.0);  // the sections slide in
    tapNode("makeupSection");
    sim.wait(1.0);
    ASSERT_EQ(sim.screenClass(), "MakeUpScene");

    // A first choice, as the player makes it.
    tapAndSettle("hairIcon");
    tapNode("hairThumbs[3]");
    EXPECT_EQ(image("hair"), "makeup_hair_03.png");
    // For hair, the thumbnail's number goes into both the picture's name and the registry: the
    // third gives 03 and 3.
    EXPECT_EQ(BRIDGE_HAIR, 3);
}

}  // namespace
}  // namespace makeup_test
