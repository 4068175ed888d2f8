// The game's ad upkeep as the service sees it: banners, interstitial loads and shows, stage interstitials.
#include "platform/ads.h"

#include "game/app/ads_and_events.h"
#include "shell_support.h"

namespace shell_test {
namespace {

using AdsTest = ShellTest;

json adCall(const std::string& object, const std::string& call) {
    return {{"kind", "ad"}, {"object", object}, {"call", call}};
}
json adEvent(const std::string& object, const std::string& event) {
    return {{"kind", "ad"}, {"object", object}, {"event", event}};
}

TEST_F(AdsTest, BannerIsShownOnceAndOnlyAfterItsInitialisation) {
    sim.wait(3.0);
    const auto initialized = recordsMatching(adEvent("banner#1", "initialized"));
    ASSERT_EQ(initialized.size(), 1u);
    const int ready = initialized[0]["f"];
    EXPECT_EQ(ready, 30);  // 0.5 s of service time

    for (auto& r : recordsMatching(adCall("banner#1", "initializeLastResult")))
        EXPECT_EQ(r["status"], int(r["f"]) < ready ? 1 : 0) << r.dump();
    // The load result is read only once the initialisation has completed.
    for (auto& r : recordsMatching(adCall("banner#1", "loadLastResult"))) EXPECT_GE(int(r["f"]), ready);

    std::vector<json> once;
    for (auto& r : records())
        if (r["kind"] == "ad" && r["object"] == "banner#1" &&
            (r.value("call", "") == "moveTo" || r.value("call", "") == "show" ||
             r.value("call", "") == "load"))
            once.push_back(r);
    ASSERT_EQ(once.size(), 3u);
    EXPECT_EQ(once[0]["call"], "moveTo");
    EXPECT_EQ(once[0]["position"], 0);
    EXPECT_EQ(once[1]["call"], "show");
    EXPECT_EQ(once[2]["call"], "load");
    for (auto& r : once) EXPECT_EQ(r["f"], ready);
    EXPECT_EQ(platform::ads::Service::get().shownBanners().size(), 1u);
}

TEST_F(AdsTest, ReturningHomeShowsASecondBannerAndLeavesTheFirst) {
    playToStageSelection();
    const size_t left = mark();
    sim.key("back");
    sim.wait(1.0);
    ASSERT_EQ(sim.screenClass(), "HelloWorld");
    EXPECT_EQ(count(adCall("banner#2", "create"), left), 1u);
    EXPECT_EQ(count(adCall("banner#2", "show"), left), 1u);
    EXPECT_EQ(count({{"kind", "ad"}, {"object", "banner#1"}}, left), 0u);  // neither hidden nor touched
    EXPECT_EQ(platform::ads::Service::get().shownBanners().size(), 2u);
    // The home screen initialises whichever interstitial is current again.
    EXPECT_EQ(count(adCall("interstitial#1", "initialize"), left), 1u);
}

class SlowBannerTest : public ShellTest {
protected:
    static sim::SimOptions options() {
        sim::SimOptions o;
        o.adInitDelay = 2.0;  // longer than the fade, so the home screen is gone before it completes
        return o;
    }
    SlowBannerTest() : ShellTest(options()) {}
};

TEST_F(SlowBannerTest, BannerLeftBeforeItsInitialisationIsNeverShown) {
    sim.frames(5);
    tapNode("playButton");  // still parked off the left edge
    sim.wait(3.0);
    ASSERT_EQ(sim.screenClass(), "Level_Screen");
    sim.key("back");
    sim.wait(2.5);
    EXPECT_EQ(count(adEvent("banner#1", "initialized")), 1u);
    EXPECT_EQ(count(adCall("banner#1", "moveTo")), 0u);
    EXPECT_EQ(count(adCall("banner#1", "show")), 0u);
    EXPECT_EQ(count(adCall("banner#1", "load")), 0u);
    EXPECT_EQ(count(adCall("banner#2", "show")), 1u);
    auto shown = platform::ads::Service::get().shownBanners();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->number(), 2);
}

TEST_F(AdsTest, InterstitialLoadsAreAskedForEveryFrameOnlyWhileInitialised) {
    sim.frames(90);
    const auto loads = recordsMatching(adCall("interstitial#1", "load"));
    ASSERT_EQ(loads.size(), 61u);  // frames 30 to 90
    for (size_t i = 0; i < loads.size(); ++i) EXPECT_EQ(loads[i]["f"], 30 + int(i));
    EXPECT_EQ(count(adEvent("interstitial#1", "loaded")), 1u);
}

class NeverInitialisedTest : public ShellTest {
protected:
    static sim::SimOptions options() {
        sim::SimOptions o;
        o.adInitNever = true;
        return o;
    }
    NeverInitialisedTest() : ShellTest(options()) {}
};

TEST_F(NeverInitialisedTest, NothingIsLoadedOrShown) {
    sim.wait(3.0);
    EXPECT_EQ(count({{"kind", "ad"}, {"call", "load"}}), 0u);
    EXPECT_EQ(count({{"kind", "ad"}, {"call", "show"}}), 0u);
    EXPECT_EQ(count({{"kind", "ad"}, {"event", "initialized"}}), 0u);
    for (auto& r : recordsMatching({{"kind", "ad"}, {"call", "initializeLastResult"}}))
        EXPECT_EQ(r["status"], 1);
}

struct PlayTapCase {
    const char* name;
    int frame;  // when the play button is touched
    bool failLoads;
    int loadStatus;       // what the game reads
    const char* outcome;  // service event after the show, "" when the game does not show
};

class PlayTapAdTest : public ShellTest, public ::testing::WithParamInterface<PlayTapCase> {
protected:
    static sim::SimOptions options() {
        sim::SimOptions o;
        o.adFail = GetParam().failLoads;
        return o;
    }
    PlayTapAdTest() : ShellTest(options()) {}
};

TEST_P(PlayTapAdTest, ShowsOnlyWhenTheLastLoadCompleted) {
    const PlayTapCase& c = GetParam();
    sim.frames(c.frame);
    const size_t from = mark();
    const engine::Vec2 at = centreOf("playButton");
    sim.down(at.x, at.y);
    const auto reads = recordsMatching(adCall("interstitial#1", "loadLastResult"), from);
    ASSERT_EQ(reads.size(), 1u);
    EXPECT_EQ(reads[0]["status"], c.loadStatus);
    const std::string outcome = c.outcome;
    EXPECT_EQ(count(adCall("interstitial#1", "show"), from), outcome.empty() ? 0u : 1u);
    if (!outcome.empty()) {
        EXPECT_EQ(count(adEvent("interstitial#1", outcome), from), 1u);
    }
    if (outcome == "shown") {
        EXPECT_EQ(count(adEvent("interstitial#1", "closed"), from), 1u);
    }
    // The screen changes in any case.
    EXPECT_EQ(count({{"kind", "replace"}, {"class", "Level_Screen"}}, from), 1u);
}

INSTANTIATE_TEST_SUITE_P(Cases, PlayTapAdTest,
                         ::testing::Values(PlayTapCase{"BeforeAnyLoad", 10, false, 2, ""},
                                           PlayTapCase{"WhileTheFirstLoadRuns", 45, false, 0, "showIgnored"},
                                           PlayTapCase{"Loaded", 120, false, 0, "shown"},
                                           PlayTapCase{"LoadFailed", 120, true, 0, "showIgnored"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdsTest, EnteringAStageReplacesTheInterstitial) {
    playToStageSelection();
    sim.wait(2.0);
    const size_t entered = mark();
    tapNode("makeupSection");
    // Created and initialised while the stage is built.
    const long create = indexOf(adCall("interstitial#2", "create"), entered);
    const long init = indexOf({{"kind", "ad"},
                               {"object", "interstitial#2"},
                               {"call", "initialize"},
                               {"unit", "ca-app-pub-3940256099942544/1033173712"}},
                              entered);
    const long built = indexOf({{"kind", "screen"}, {"class", "MakeUpScene"}}, entered);
    ASSERT_GE(create, 0);
    EXPECT_LT(create, init);
    EXPECT_LT(init, built);
    EXPECT_EQ(interstitial_ad->number(), 2);

    sim.wait(3.0);
    ASSERT_EQ(sim.screenClass(), "MakeUpScene");
    EXPECT_EQ(count(adCall("interstitial#1", "load"), size_t(built)), 0u);
    const auto ready = recordsMatching(adEvent("interstitial#2", "initialized"), entered);
    ASSERT_EQ(ready.size(), 1u);
    const auto loads = recordsMatching(adCall("interstitial#2", "load"), entered);
    ASSERT_FALSE(loads.empty());
    EXPECT_EQ(loads.front()["f"], ready[0]["f"]);
    EXPECT_EQ(count(adEvent("interstitial#2", "loaded"), entered), 1u);
}

// Restarting a stage again and again leaves the service holding no more than before: every replaced
// interstitial is destroyed, while the trace still numbers them on and shows the loads they had running.
TEST_F(AdsTest, RestartsDestroyTheInterstitialsTheyReplace) {
    playToStageSelection();
    sim.wait(2.0);
    tapNode("spaSection");
    sim.wait(3.0);
    ASSERT_EQ(sim.screenClass(), "SpaScene");
    auto& service = platform::ads::Service::get();
    const size_t states = service.keptStates(), objects = service.keptObjects();
    const int first = interstitial_ad->number();

    const size_t from = mark();
    constexpr int kRestarts = 40;
    for (int i = 0; i < kRestarts; ++i) {
        // Some restarts come before the interstitial has initialised, some while its first load runs.
        sim.wait(0.1 * (i % 12));
        tapNode("settingsButton");
        sim.wait(0.55);
        tapNode("restartItem");
        waitForFade("SpaScene");
    }
    sim.wait(3.0);
    EXPECT_EQ(interstitial_ad->number(), first + kRestarts);
    EXPECT_EQ(service.keptStates(), states);
    EXPECT_EQ(service.keptObjects(), objects);

    // Created in order, one per restart; a load a replaced one had running still ends under its number.
    std::vector<std::string> created;
    int lateLoads = 0;
    for (auto& r : recordsMatching({{"kind", "ad"}}, from)) {
        const std::string object = r["object"];
        if (r.value("call", "") == "create") created.push_back(object);
        if (r.value("event", "") == "loaded" && !created.empty() && object != created.back()) ++lateLoads;
    }
    ASSERT_EQ(created.size(), size_t(kRestarts));
    for (int i = 0; i < kRestarts; ++i)
        EXPECT_EQ(created[i], "interstitial#" + std::to_string(first + 1 + i));
    EXPECT_GT(lateLoads, 0);
    // The stage goes on using its own interstitial.
    const size_t now = mark();
    sim.frames(2);
    EXPECT_EQ(count(adCall("interstitial#" + std::to_string(first + kRestarts), "load"), now), 2u);
    EXPECT_EQ(count({{"kind", "ad"}, {"call", "load"}}, now), 2u);
}

class SlowInitialisationTest : public ShellTest {
protected:
    static sim::SimOptions options() {
        sim::SimOptions o;
        o.adInitDelay = 3.0;
        return o;
    }
    SlowInitialisationTest() : ShellTest(options()) {}
};

// A stage completed before its own interstitial is initialised moves on without an ad.
TEST_F(SlowInitialisationTest, CompletionRightAfterEnteringShowsNoAd) {
    open(game::createMakeUpSceneScene(), "MakeUpScene");
    sim.wait(0.6);
    tapNode("settingsButton");
    sim.wait(0.6);
    const size_t from = mark();
    tapNode("nextItem");
    const auto reads = recordsMatching(adCall("interstitial#2", "loadLastResult"), from);
    ASSERT_EQ(reads.size(), 1u);
    EXPECT_EQ(reads[0]["status"], 2);
    EXPECT_EQ(count({{"kind", "ad"}, {"call", "show"}}, from), 0u);
    EXPECT_EQ(count({{"kind", "replace"}, {"class", "DressUpScene"}}, from), 1u);
}

}  // namespace
}  // namespace shell_test
