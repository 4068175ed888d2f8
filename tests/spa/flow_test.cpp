// Reaching the spa as a player does and leaving it: the next item, restart and the back key.
#include "game/app/game_config.h"
#include "spa_support.h"

namespace spa_test {
namespace {

// A test takes mark() just before the tap or key it is about and reads the records from there on,
// so what opening the spa and its settings logged cannot enter the comparison.
class SpaFlow : public SpaTest {
protected:
    explicit SpaFlow(const sim::SimOptions& options = {}) : SpaTest(options) {}

    void tapNode(const std::string& name) {
        engine::Vec2 p = centreOf(name);
        sim.tap(p.x, p.y);
    }
    // The completion's outward steps in the order they happened.
    std::vector<std::string> completionSteps(size_t from) {
        std::vector<std::string> steps;
        // Kinds not named below are skipped, so the list shows relative order, not that nothing
        // else happened. The checks are EXPECT because ASSERT cannot be used in a function that
        // returns a value; a wrong argument is reported and the step is still listed.
        for (auto& r : records(from)) {
            const std::string kind = r.value("kind", "");
            const std::string call = r.value("call", "");
            if (kind == "appsflyer" && call == "event") {
                EXPECT_EQ(r.value("name", ""), "af_level_achieved");
                EXPECT_EQ(r["params"], nlohmann::json({{"Level Completed", "Level 1 : Spa Screen"}}));
                steps.push_back("appsflyer");
            } else if (kind == "adjust" && call == "event") {
                EXPECT_EQ(r.value("token", ""), "p4ch2w");
                steps.push_back("adjust");
            } else if (kind == "ad" && call == "show") {
                steps.push_back("show");
            } else if (kind == "replace") {
                EXPECT_EQ(r.value("class", ""), "MakeUpScene");
                EXPECT_EQ(r.value("transition", ""), "fade");
                EXPECT_DOUBLE_EQ(r.value("duration", 0.0), 0.5);
                steps.push_back("replace");
            } else if (kind == "sound" && call == "playEffect") {
                steps.push_back(r.value("file", ""));
            }
        }
        return steps;
    }
};

class SpaFlowAdsNeverReady : public SpaFlow {
protected:
    // Static because it runs while the base class is still waiting to be constructed, before this
    // object may be used.
    static sim::SimOptions noAds() {
        sim::SimOptions o;
        o.adInitNever = true;
        return o;
    }
    SpaFlowAdsNeverReady() : SpaFlow(noAds()) {}
};

TEST_F(SpaFlowAdsNeverReady, NextFromTheFirstPageCompletesTheStageAtOnce) {
    openSpa();
    tapNode("settingsButton");
    sim.wait(0.6);
    size_t from = mark();
    tapNode("nextItem");
    // Without an ad the list just lacks "show"; the scene is still replaced on the tap, and the
    // tap sound follows the replacement.
    EXPECT_EQ(completionSteps(from),
              (std::vector<std::string>{"appsflyer", "adjust", "replace", "Tap_Sound.mp3"}));
    // Ties the literal token that completionSteps() expects to the one the game's configuration
    // holds.
    EXPECT_EQ(game::gameConfig().adjustTokenSpa, "p4ch2w");
    waitForFade("MakeUpScene");
}

TEST_F(SpaFlow, NextShowsTheInterstitialOnceItsLoadHasCompleted) {
    openSpa();
    // Time for the ad to load. Tapped earlier, the button could take the path without "show" that
    // the ad-less fixture covers.
    sim.wait(2.0);
    tapNode("settingsButton");
    sim.wait(0.6);
    size_t from = mark();
    tapNode("nextItem");
    EXPECT_EQ(completionSteps(from),
              (std::vector<std::string>{"appsflyer", "adjust", "show", "replace", "Tap_Sound.mp3"}));
    waitForFade("MakeUpScene");
}

TEST_F(SpaFlow, TheBackKeyLeavesForTheStageSelectionAtOnce) {
    openSpa();
    size_t from = mark();
    sim.key("back");
    // This replacement has no transition, so one frame is enough and there is no fade to wait for.
    sim.frames(1);
    EXPECT_EQ(sim.screenClass(), "Level_Screen");
    auto replaces = records(from, "replace");
    ASSERT_EQ(replaces.size(), 1u);
    EXPECT_EQ(replaces[0].value("class", ""), "Level_Screen");
    EXPECT_EQ(replaces[0].value("transition", ""), "none");
    // Leaving by the key is not a completion: neither tracker gets an event, and no tap sound is
    // played.
    EXPECT_TRUE(records(from, "appsflyer").empty());
    EXPECT_TRUE(records(from, "adjust").empty());
    EXPECT_TRUE(soundCalls(from, "playEffect").empty());
}

TEST_F(SpaFlow, RestartBuildsAFreshSpa) {
    openSpa();
    // Turning to page 2 first gives the old scene a state that a new one lacks; otherwise page 1
    // at the end would prove nothing.
    pressArrow("nextArrow");
    ASSERT_EQ(stateInt("page"), 2);
    tapNode("settingsButton");
    sim.wait(0.6);
    size_t from = mark();
    tapNode("restartItem");
    EXPECT_EQ(effectsPlayed(from), std::vector<std::string>{"Tap_Sound.mp3"});
    auto replaces = records(from, "replace");
    ASSERT_EQ(replaces.size(), 1u);
    EXPECT_EQ(replaces[0].value("class", ""), "SpaScene");
    EXPECT_EQ(replaces[0].value("transition", ""), "fade");
    waitForFade("SpaScene");
    EXPECT_EQ(stateInt("page"), 1);
    // On page 1 there is nothing to go back to, and the arrow shows it by its opacity of 50.
    EXPECT_EQ(opacity("prevArrow"), 50);
}

// The player's way in: the play button, then the spa section of the stage selection.
TEST_F(SpaFlow, ThePlayerReachesTheSpaFromTheHomeScreen) {
    ASSERT_EQ(sim.screenClass(), "HelloWorld");
    sim.wait(2.0);
    tapNode("playButton");
    waitForFade("Level_Screen");
    sim.wait(2.6);
    tapNode("spaSection");
    waitForFade("SpaScene");
    EXPECT_EQ(stateInt("page"), 1);
    EXPECT_EQ(image("treatmentPages[0].product"), "shop_tray.png");

    // And the spa answers touches: the soap tray gives up its soap.
    engine::Vec2 tray = centreOf("treatmentPages[0].product");
    sim.down(tray.x, tray.y);
    // The tool is taken on the touch itself, before any move; 0 would mean that nothing is held.
    EXPECT_EQ(stateInt("activeTool"), 1);
    sim.up(tray.x, tray.y);
}

}  // namespace
}  // namespace spa_test
