// Launch order, the native entry point, the render view, and the background and foreground handlers.
#include <algorithm>

#include "game/app/ads_and_events.h"
#include "game/app/game_application.h"
#include "shell_support.h"

namespace shell_test {
namespace {

using LaunchTest = ShellTest;

// The service calls of a launch, in order, and the first scene.
TEST_F(LaunchTest, LaunchCallsTheServicesInOrderAndRunsTheHomeScreen) {
    // Each entry names only the fields that matter, since matches() ignores whatever else a record
    // carries. The key and the token appear as lengths, 22 and 12, because the trace holds no more
    // of them than that.
    const std::vector<json> expected = {
        {{"kind", "log"}, {"priority", "debug"}, {"tag", "main"}, {"text", "JNI_OnLoad"}},
        {{"kind", "appsflyer"}, {"call", "debug"}, {"on", true}},
        {{"kind", "appsflyer"}, {"call", "devKey"}, {"length", 22}},
        {{"kind", "appsflyer"}, {"call", "callback"}, {"callback", "conversionData"}},
        {{"kind", "appsflyer"}, {"call", "callback"}, {"callback", "conversionDataFailed"}},
        {{"kind", "appsflyer"}, {"call", "callback"}, {"callback", "appOpenAttribution"}},
        {{"kind", "appsflyer"}, {"call", "callback"}, {"callback", "appOpenAttributionFailed"}},
        {{"kind", "appsflyer"},
         {"call", "event"},
         {"name", "af_event_start"},
         {"params", {{"Event Start", "True"}}}},
        {{"kind", "appsflyer"}, {"call", "trackAppLaunch"}},
        {{"kind", "adjust"},
         {"call", "config"},
         {"environment", "production"},
         {"appTokenLength", 12},
         {"allowSuppressLogLevel", false}},
        {{"kind", "adjust"}, {"call", "logLevel"}, {"level", 1}},
        {{"kind", "adjust"}, {"call", "start"}},
        {{"kind", "ad"}, {"object", "app"}, {"call", "create"}},
        {{"kind", "ad"},
         {"object", "app"},
         {"call", "initialize"},
         {"appId", "ca-app-pub-3940256099942544~3347511713"}},
        {{"kind", "ad"}, {"object", "interstitial#1"}, {"call", "create"}},
        {{"kind", "sound"}, {"call", "playMusic"}, {"file", "BG.mp3"}, {"loop", true}},
        {{"kind", "appsflyer"},
         {"call", "event"},
         {"name", "af_level"},
         {"params", {{"Level Reached", "Level Screen"}}}},
        {{"kind", "ad"}, {"object", "banner#1"}, {"call", "create"}},
        {{"kind", "ad"},
         {"object", "banner#1"},
         {"call", "initialize"},
         {"unit", "ca-app-pub-3940256099942544/6300978111"},
         {"sizeType", 0},
         {"width", 320},
         {"height", 50}},
        {{"kind", "ad"},
         {"object", "interstitial#1"},
         {"call", "initialize"},
         {"unit", "ca-app-pub-3940256099942544/1033173712"}},
        {{"kind", "screen"}, {"class", "HelloWorld"}},
        {{"kind", "running"}, {"class", "HelloWorld"}},
    };
    // Apart from engine log lines and input records, everything in the trace is kept, so a new
    // service call during launch fails the count below until it is given its place in the list.
    std::vector<json> seen;
    for (auto& r : records()) {
        const std::string kind = r["kind"];
        if (kind == "log" && r["tag"] != "main") continue;  // the engine's missing-file lines
        if (kind == "input") continue;
        seen.push_back(r);
    }
    // This has to stop the test on a mismatch: the loop indexes seen by the length of expected and
    // would read past its end if records were absent.
    ASSERT_EQ(seen.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_TRUE(matches(seen[i], expected[i])) << i << ": " << seen[i].dump();

    // The fixture's constructor has already launched the game, so all the calls above happened
    // before the first frame ran.
    EXPECT_EQ(sim.frame(), 0u);
    EXPECT_EQ(sim.screenClass(), "HelloWorld");
    engine::Director& d = engine::Director::get();
    ASSERT_NE(d.renderView(), nullptr);
    EXPECT_EQ(d.renderView()->title, "Belladora");
    EXPECT_EQ(d.renderView()->designSize, engine::Size(480, 320));
    EXPECT_EQ(d.renderView()->policy, engine::ResolutionPolicy::ExactFit);
    EXPECT_FALSE(d.displayStats());
    EXPECT_DOUBLE_EQ(d.animationInterval(), 1.0 / 60.0);
    EXPECT_EQ(d.visibleSize(), engine::Size(480, 320));
}

// A full-screen background at the design-frame factors covers the whole view.
TEST_F(LaunchTest, TheAdServicesOwnInitialisationCompletesAfterItsDelay) {
    // The trace is read again on each call, so the same lambda sees records added by later frames.
    // Records of the app object's own calls carry "call"; those the service sends back carry
    // "event", which is what is picked here.
    auto appEvents = [this] {
        std::vector<nlohmann::json> out;
        for (auto& r : records(0, "ad"))
            if (r.value("object", "") == "app" && r.contains("event")) out.push_back(r);
        return out;
    };
    // 29 frames and then one more pin the delay from both sides: nothing has arrived after frame
    // 29, and the one event carries frame 30.
    sim.frames(29);
    EXPECT_TRUE(appEvents().empty());
    sim.frames(1);
    auto events = appEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].value("event", ""), "initialized");
    // The default of -1 turns an absent frame number into a plain failed comparison instead of an
    // exception.
    EXPECT_EQ(events[0].value("f", -1), 30);
}

// The factors turn design points into view points: 768 x 0.625 = 480 across and 1024 x 0.3125 =
// 320 up. Two different factors are needed because the view is wide while the design frame is
// tall.
TEST_F(LaunchTest, DesignFrameFactorsFillTheView) {
    engine::Node* bg = node("backgroundSprite");
    ASSERT_NE(bg, nullptr);
    EXPECT_FLOAT_EQ(bg->scaleX(), 0.625f);
    EXPECT_FLOAT_EQ(bg->scaleY(), 0.3125f);
    const engine::Rect box = bg->boundingBox();
    EXPECT_NEAR(box.minX(), 0, 1e-3);
    EXPECT_NEAR(box.minY(), 0, 1e-3);
    EXPECT_NEAR(box.size.width, 480, 1e-3);
    EXPECT_NEAR(box.size.height, 320, 1e-3);
}

// The fixture has launched once already, so this launches the same application a second time, now
// with a view in place. The view object and its title must survive, while the design size is still
// applied to it.
TEST_F(LaunchTest, AnInstalledRenderViewStaysAndMusicWaitsForTheSwitch) {
    auto view = std::make_unique<engine::RenderView>();
    view->title = "Host window";
    // The raw pointer is taken before the move because view no longer holds the object afterwards,
    // and the identity check below needs its address.
    engine::RenderView* installed = view.get();
    engine::Director::get().setRenderView(std::move(view));
    MUSIC = 0;
    // The first launch did play the music, so counting has to start here; over the whole trace the
    // result would be 1 and not 0.
    const size_t from = mark();
    ASSERT_TRUE(game::gameApplication()->applicationDidFinishLaunching());
    EXPECT_EQ(engine::Director::get().renderView(), installed);
    EXPECT_EQ(installed->title, "Host window");
    EXPECT_EQ(installed->designSize, engine::Size(480, 320));
    EXPECT_EQ(count({{"kind", "sound"}, {"call", "playMusic"}}, from), 0u);
    // MUSIC is a process global that outlives this test, so it is switched on again for whatever
    // runs next.
    MUSIC = 1;
}

// After the second call the old pointer is only compared, never followed, so the test does not
// depend on the first application still being alive.
TEST_F(LaunchTest, ASecondEntryPointCallReplacesTheApplication) {
    game::GameApplication* first = game::gameApplication();
    ASSERT_NE(first, nullptr);
    const size_t from = mark();
    JNI_OnLoad(nullptr, nullptr);
    EXPECT_NE(game::gameApplication(), nullptr);
    EXPECT_NE(game::gameApplication(), first);
    EXPECT_EQ(count({{"kind", "log"}, {"tag", "main"}, {"text", "JNI_OnLoad"}}, from), 1u);
    const auto attrs = game::GameApplication::contextAttributes();
    // Putting the six values in one vector makes a failure print all of them, in the order red,
    // green, blue, alpha, depth, stencil.
    EXPECT_EQ(std::vector<int>({attrs.red, attrs.green, attrs.blue, attrs.alpha, attrs.depth, attrs.stencil}),
              std::vector<int>({8, 8, 8, 8, 24, 8}));
}

TEST_F(LaunchTest, BackgroundAndForegroundReportInOrderAndStopTheFrameLoop) {
    sim.frames(10);
    const engine::Vec2 before = designPos("playButton");
    // Marked after the first ten frames, so the launch's own service calls stay out of the list
    // compared further down.
    const size_t from = mark();
    sim.background();
    EXPECT_FALSE(engine::Director::get().isAnimating());
    sim.wait(2.0);  // the play button would slide in, and the ads would be asked for, were frames running
    EXPECT_EQ(designPos("playButton"), before);
    // The game asks for the ad's result from its frames, so with the loop stopped there is no such
    // call, although the service itself finishes.
    EXPECT_EQ(count({{"kind", "ad"}, {"call", "initializeLastResult"}}, from), 0u);
    // The ad service's own clock runs on in the background.
    EXPECT_EQ(count({{"kind", "ad"}, {"object", "banner#1"}, {"event", "initialized"}}, from), 1u);
    sim.foreground();
    EXPECT_TRUE(engine::Director::get().isAnimating());

    std::vector<json> services;
    // Both services go into one list, so their order relative to each other is checked too: on the
    // way out the end event comes before the pause, and on the way back the launch call comes
    // before the resume.
    for (auto& r : records(from))
        if (r["kind"] == "appsflyer" || r["kind"] == "adjust") services.push_back(r);
    const std::vector<json> expected = {
        {{"kind", "appsflyer"}, {"call", "background"}},
        {{"kind", "appsflyer"},
         {"call", "event"},
         {"name", "af_event_end"},
         {"params", {{"Event End", "True"}, {"App closed", "True"}}}},
        {{"kind", "adjust"}, {"call", "pause"}},
        {{"kind", "appsflyer"}, {"call", "trackAppLaunch"}},
        {{"kind", "adjust"}, {"call", "resume"}},
    };
    ASSERT_EQ(services.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_TRUE(matches(services[i], expected[i])) << services[i].dump();
    // No sound call: the handlers leave the music alone.
    EXPECT_EQ(count({{"kind", "sound"}}, from), 0u);

    // The same wait that changed nothing in the background now moves the button, which shows that
    // its slide was held up and not lost.
    sim.wait(2.0);
    EXPECT_NE(designPos("playButton"), before);
}

}  // namespace
}  // namespace shell_test

namespace shell_test {
namespace {

// The walk passes through launch, two screen changes, background, foreground and the back key, to
// put many kinds of record in the trace. The two strings searched for are 22 and 12 characters
// long, the lengths recorded at launch.
TEST_F(LaunchTest, TheKeysOfTheServicesNeverReachTheTrace) {
    playToStageSelection();
    sim.wait(2.8);
    tapNode("makeupSection");
    sim.wait(1.0);
    sim.background();
    sim.foreground();
    sim.key("back");
    sim.frames(2);
    // Without this floor an empty or very short trace would pass the search below without proving
    // anything.
    ASSERT_GT(sim.traceLines().size(), 100u);
    for (const std::string& line : sim.traceLines()) {
        EXPECT_EQ(line.find("Qw3nTe7yUb2XcZ9pLm4HsK"), std::string::npos) << line;
        EXPECT_EQ(line.find("k2qe8rwa5nxf"), std::string::npos) << line;
    }
}

}  // namespace
}  // namespace shell_test
