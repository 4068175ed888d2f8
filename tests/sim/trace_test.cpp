// The trace: record layout, frame counting, input timing, determinism, `set`, the end of the game and
// the background.
#include <gtest/gtest.h>

#include <regex>

#include "engine/director.h"
#include "engine/texture.h"
#include "game/common/look_registry.h"
#include "hosts/sim/simulator.h"
#include "sim_support.h"

namespace {

using nlohmann::json;

// A parse failure is reported without ending the test: the fatal ASSERT macros need a void
// function, and this one returns the commands. A caller therefore goes on with whatever the parser
// left in the list.
std::vector<sim::ScriptCommand> parsed(const std::string& text) {
    std::vector<sim::ScriptCommand> out;
    std::string error;
    EXPECT_TRUE(sim::parseScript(text, out, error)) << error;
    return out;
}

// Puts the sound switch and the registry back as a fresh process has them, for the tests after this one.
class FreshGlobals : public testing::Test {
protected:
    // Resetting before as well as after means a test starts clean even when something outside this
    // fixture ran first, and what a test sets, such as BRIDGE_HAIR, does not reach the next one.
    void SetUp() override { restore(); }
    void TearDown() override { restore(); }
    static void restore() { game::resetProcessState(); }
};

using Trace = FreshGlobals;

TEST_F(Trace, EveryLineStartsWithFrameTimeAndKind) {
    sim::Simulator s;
    EXPECT_EQ(s.frame(), 0u);
    s.wait(1.5);
    s.tap(384, 512);
    s.key("menu");
    s.frames(7);
    s.dump();
    ASSERT_FALSE(s.traceLines().empty());
    // The pattern is anchored at the line's start, so it fixes the order of the first three fields
    // as well as their presence. The closing class takes a comma or a brace, which also lets
    // through a record with no further fields.
    const std::regex head(R"(^\{"f":(\d+),"t":([-0-9.e]+),"kind":"[a-zA-Z]+"[,}])");
    long long lastF = 0;
    for (auto& line : s.traceLines()) {
        std::smatch m;
        ASSERT_TRUE(std::regex_search(line, m, head)) << line;
        // Several records may share a frame, so the number may repeat from line to line but must
        // not go back.
        const long long f = std::stoll(m[1]);
        EXPECT_GE(f, lastF) << line;
        lastF = f;
        // Time follows from the frame number at 60 frames a second, so frame 99 reads 1.65; the
        // tolerance only absorbs rounding in the printed decimal.
        EXPECT_NEAR(std::stod(m[2]), f / 60.0, 1e-12) << line;
        EXPECT_TRUE(json::accept(line)) << line;
    }
    // 1.5 s is 90 frames, the tap takes two and frames(7) adds seven; the key and the dump take no
    // time.
    EXPECT_EQ(s.frame(), 90u + 2u + 7u);
    EXPECT_EQ(lastF, 99);
    // The launch happens before the first frame.
    auto records = simtest::parseLines(s.traceLines());
    auto running = simtest::ofKind(records, "running");
    ASSERT_FALSE(running.empty());
    EXPECT_EQ(running[0]["f"], 0);
    EXPECT_EQ(running[0]["class"], "HelloWorld");
}

TEST_F(Trace, InputsAreRecordedInDesignPointsBetweenFrames) {
    sim::Simulator s;
    s.frames(10);
    // 100.5 is exact in binary, so it survives float, text and double and can be compared with
    // plain equality. The negative y lies outside the design frame and must be recorded as given,
    // not clamped.
    s.tap(100.5f, -20);
    s.drag(0, 0, 768, 1024, 4);
    s.key("back");
    s.background();
    s.foreground();
    auto inputs = simtest::ofKind(simtest::parseLines(s.traceLines()), "input");
    // The tap gives two records, the four-step drag six (down, four moves, up), and the key,
    // background and foreground one each.
    ASSERT_EQ(inputs.size(), 2u + 6u + 3u);
    auto expectTouch = [](const json& r, const char* type, double x, double y, int f) {
        EXPECT_EQ(r["type"], type);
        EXPECT_EQ(r["x"].get<double>(), x);
        EXPECT_EQ(r["y"].get<double>(), y);
        EXPECT_EQ(r["f"], f);
    };
    // tap: down, one frame, up, one frame.
    expectTouch(inputs[0], "down", 100.5, -20, 10);
    expectTouch(inputs[1], "up", 100.5, -20, 11);
    // drag: down, then each move followed by a frame, then up and a frame.
    expectTouch(inputs[2], "down", 0, 0, 12);
    // Move i stands at i/4 of the way, so the first is at 768/4 = 192 and 1024/4 = 256. It shares
    // frame 12 with the down because no frame runs between them; the four moves then bring the
    // count to 16 for the up.
    expectTouch(inputs[3], "move", 192, 256, 12);
    expectTouch(inputs[4], "move", 384, 512, 13);
    expectTouch(inputs[5], "move", 576, 768, 14);
    expectTouch(inputs[6], "move", 768, 1024, 15);
    expectTouch(inputs[7], "up", 768, 1024, 16);
    EXPECT_EQ(inputs[8]["type"], "key");
    EXPECT_EQ(inputs[8]["key"], "back");
    // The frame after the drag's up brought the count to 17, and neither the key nor the two
    // application switches advance it.
    EXPECT_EQ(inputs[8]["f"], 17);
    EXPECT_FALSE(inputs[8].contains("x"));
    EXPECT_EQ(inputs[9]["type"], "background");
    EXPECT_EQ(inputs[10]["type"], "foreground");
    EXPECT_EQ(s.frame(), 17u);
}

// A wait goes to the nearest whole frame: truncating would lose the 0.6 case, and rounding up
// would add a frame for 0.48.
TEST_F(Trace, WaitRoundsToWholeFrames) {
    sim::Simulator s;
    s.wait(0.5);
    EXPECT_EQ(s.frame(), 30u);
    s.wait(0.01);  // 0.6 frames
    EXPECT_EQ(s.frame(), 31u);
    s.wait(0.008);  // 0.48 frames
    EXPECT_EQ(s.frame(), 31u);
    s.wait(0);
    EXPECT_EQ(s.frame(), 31u);
}

TEST_F(Trace, TouchStateMistakesInCodeAreRefused) {
    sim::Simulator s;
    EXPECT_THROW(s.up(1, 1), std::logic_error);
    EXPECT_THROW(s.move(1, 1), std::logic_error);
    s.down(1, 1);
    EXPECT_TRUE(s.touchDown());
    EXPECT_THROW(s.down(2, 2), std::logic_error);
    // A tap begins with its own down, so it is refused while a touch is held. The refused calls
    // must leave the held touch alone, since the up that follows has to succeed.
    EXPECT_THROW(s.tap(2, 2), std::logic_error);
    s.up(1, 1);
    EXPECT_FALSE(s.touchDown());
    // An unknown key name is a bad argument whatever the touch state, hence the other exception
    // type.
    EXPECT_THROW(s.key("home"), std::invalid_argument);
}

// Shared by the in-process and the binary test, so both replay the same text. It mixes touches, a
// key, time spent in the background and a tap left of the design frame; the two dumps compare
// state as well as events.
const char* const kBusyScript =
    "wait 2\n"
    "tap 384 512\n"
    "drag 100 100 600 900 5\n"
    "key menu\n"
    "background\n"
    "wait 1.3\n"
    "foreground\n"
    "wait 1\n"
    "tap -617.9971 209.4969\n"
    "wait 0.3\n"
    "dump\n"
    "wait 2\n"
    "dump\n";

TEST_F(Trace, SameScriptTwiceInOneProcessGivesTheSameLines) {
    auto script = parsed(kBusyScript);
    std::vector<std::string> first, second;
    for (auto* lines : {&first, &second}) {
        // The simulators share process-wide globals, so without this the second run would start
        // from what the first one left there.
        restore();
        sim::Simulator s;
        std::string error;
        ASSERT_EQ(s.run(script, error), 0) << error;
        *lines = s.traceLines();
    }
    // Guards the comparison below, which two empty or nearly empty traces would also pass.
    EXPECT_GT(first.size(), 20u);
    EXPECT_EQ(first, second);
}

TEST_F(Trace, SameScriptTwiceThroughTheBinaryGivesTheSameBytes) {
    SIMTEST_NEEDS_BINARY();
    auto a = simtest::runBinary("--seed 9", kBusyScript, "det_a");
    auto b = simtest::runBinary("--seed 9", kBusyScript, "det_b");
    ASSERT_EQ(a.status, 0) << a.err;
    ASSERT_EQ(b.status, 0) << b.err;
    EXPECT_FALSE(a.out.empty());
    EXPECT_EQ(a.out, b.out);
    // And the host writes what the in-process harness keeps.
    sim::Simulator s;
    // This run uses the default options while the binary was given seed 9, so the equality below
    // also needs that seed to make no difference to these lines.
    std::string error;
    ASSERT_EQ(s.run(parsed(kBusyScript), error), 0) << error;
    std::string joined;
    // The kept lines carry no line end, whereas the host ends each record with one, so it is added
    // before comparing bytes.
    for (auto& l : s.traceLines()) joined += l + "\n";
    EXPECT_EQ(a.out, joined);
}

TEST_F(Trace, SetTakesNegativeAndExtremeValues) {
    sim::Simulator s;
    std::string error;
    // The last two values are the ends of the 32-bit signed range, where a parser that narrows or
    // negates too early would go wrong.
    ASSERT_EQ(s.run(parsed("set BRIDGE_HAIR -7\nset BRIDGE_DU_BAG 2147483647\nset MUSIC -2147483648\ndump\n"),
                    error),
              0);
    EXPECT_EQ(BRIDGE_HAIR, -7);
    EXPECT_EQ(BRIDGE_DU_BAG, 2147483647);
    EXPECT_EQ(MUSIC, -2147483648LL);
    auto dumps = simtest::ofKind(simtest::parseLines(s.traceLines()), "dump");
    ASSERT_EQ(dumps.size(), 1u);
    EXPECT_EQ(dumps[0]["registry"]["BRIDGE_HAIR"], -7);
    EXPECT_EQ(dumps[0]["registry"]["BRIDGE_DU_BAG"], 2147483647);
    // The music value is a field of the dump itself, not an entry of its registry object.
    EXPECT_EQ(dumps[0]["music"], -2147483648LL);
    // An unknown name is answered with false rather than an exception.
    EXPECT_FALSE(s.set("BRIDGE_NOSE", 1));
    // `set` is a test aid, not an input: it leaves no record and takes no time.
    EXPECT_TRUE(simtest::ofKind(simtest::parseLines(s.traceLines()), "input").empty());
    EXPECT_EQ(s.frame(), 0u);
}

TEST_F(Trace, EveryLaunchReportsAMissingImageAsAFreshProcessWould) {
    namespace fs = std::filesystem;
    auto dir = simtest::scratchDir("missing_image");
    // Links avoid copying the images, but they need the asset folder and the temp folder on one
    // file system; otherwise the call throws and the test fails.
    for (auto& entry : fs::directory_iterator(BELLADORA_DEFAULT_ASSETS))
        if (entry.path().filename() != "mainscreen_bg.png")
            fs::create_hard_link(fs::absolute(entry.path()), dir / entry.path().filename());
    // Counts the error logs and checks on the way that each names the missing image and dates from
    // the launch, so an unrelated error cannot pass as the expected one.
    auto errorsOf = [](const sim::Simulator& s) {
        int n = 0;
        for (auto& r : simtest::ofKind(simtest::parseLines(s.traceLines()), "log"))
            if (r["priority"] == "error") {
                ++n;
                EXPECT_NE(r["text"].get<std::string>().find("mainscreen_bg.png"), std::string::npos)
                    << r.dump();
                EXPECT_EQ(r["f"], 0);
            }
        return n;
    };
    sim::SimOptions options;
    options.assets = dir.string();
    // The second run is the point: if the failed load were remembered across simulators, run 1
    // would report nothing.
    for (int run = 0; run < 2; ++run) {
        sim::Simulator s(options);
        EXPECT_EQ(errorsOf(s), 1) << "run " << run;
    }
    // With the full assets back, the earlier failure must not stick either. A width above the
    // placeholder's shows that the real image was loaded.
    for (int run = 0; run < 2; ++run) {
        sim::Simulator s;
        EXPECT_EQ(errorsOf(s), 0) << "run " << run;
        EXPECT_GT(s.node("backgroundSprite")->contentSize().width, float(engine::kPlaceholderSize));
    }
}

// The ad options reach the simulated service: its delays count simulator frames.
TEST_F(Trace, AdOptionsShapeTheServiceAnswers) {
    auto adEvents = [](const sim::SimOptions& options) {
        sim::Simulator s(options);
        s.wait(3);
        std::vector<json> events;
        // Ad records with an "event" field are the service's answers; the game's own calls lack it
        // and are dropped here.
        for (auto& r : simtest::ofKind(simtest::parseLines(s.traceLines()), "ad"))
            if (r.contains("event")) events.push_back(r);
        return events;
    };
    sim::SimOptions quick;
    quick.adInitDelay = 0.1;
    quick.adLoadDelay = 0.2;
    quick.adFail = true;
    auto events = adEvents(quick);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events[0]["event"], "initialized");
    // 0.1 s at 60 frames a second is frame 6; the default options further down answer at frame 30,
    // half a second in.
    EXPECT_EQ(events[0]["f"], 6);
    bool failed = false;
    for (auto& e : events) {
        EXPECT_NE(e["event"], "loaded") << e.dump();
        failed = failed || e["event"] == "loadFailed";
    }
    EXPECT_TRUE(failed);

    sim::SimOptions never;
    never.adInitNever = true;
    // Passes with no events at all; only an initialisation answer is ruled out.
    for (auto& e : adEvents(never)) EXPECT_NE(e["event"], "initialized") << e.dump();

    events = adEvents(sim::SimOptions{});
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events[0]["event"], "initialized");
    EXPECT_EQ(events[0]["f"], 30);
}

// The first back key leaves the game running and the second ends it, at 60 + 60 = 120 frames. The
// commands after that are there to show that they are not carried out.
const char* const kExitScript =
    "wait 1\n"
    "key back\n"
    "wait 1\n"
    "key back\n"
    "dump\n"
    "wait 2\n"
    "tap 384 512\n";

TEST_F(Trace, EndingTheGameStopsTheScript) {
    sim::Simulator s;
    std::string error;
    EXPECT_EQ(s.run(parsed(kExitScript), error), 0) << error;
    EXPECT_TRUE(s.ended());
    EXPECT_EQ(s.frame(), 120u);
    auto records = simtest::parseLines(s.traceLines());
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(simtest::ofKind(records, "exit").size(), 1u);
    EXPECT_TRUE(simtest::ofKind(records, "dump").empty());
    // Just the two back keys: the tap at the script's end leaves no record.
    EXPECT_EQ(simtest::ofKind(records, "input").size(), 2u);
    EXPECT_EQ(records.back()["kind"], "exit");
    // Nothing more runs from code either.
    s.frames(10);
    s.tap(1, 1);
    EXPECT_EQ(s.frame(), 120u);
    EXPECT_EQ(s.traceLines().size(), records.size());
}

TEST_F(Trace, EndingTheGameExitsTheBinaryWithZero) {
    SIMTEST_NEEDS_BINARY();
    auto r = simtest::runBinary("", kExitScript, "exit");
    EXPECT_EQ(r.status, 0) << r.err;
    // splitLines adds no empty entry for the final line end, so the last element is the last
    // record.
    auto lines = simtest::splitLines(r.out);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(json::parse(lines.back())["kind"], "exit");
}

TEST_F(Trace, BackgroundStopsTheGameButNotTheClockOrTheAdService) {
    sim::Simulator s;
    s.background();
    // Both marks are taken after the switch to the background, so what is compared later belongs
    // only to the stopped time.
    const uint64_t engineFrames = engine::Director::get().framesRun();
    const size_t before = s.traceLines().size();
    s.wait(2);
    EXPECT_EQ(s.frame(), 120u);
    EXPECT_EQ(engine::Director::get().framesRun(), engineFrames);
    // The home screen's 0.7 s timer has not fired and its button has not moved.
    auto timers = s.timers();
    EXPECT_NE(std::find(timers.begin(), timers.end(), "load_btn_3"), timers.end());
    ASSERT_NE(s.node("playButton"), nullptr);
    const float parkedX = s.node("playButton")->position().x;

    std::vector<json> during;
    for (size_t i = before; i < s.traceLines().size(); ++i) during.push_back(json::parse(s.traceLines()[i]));
    auto ads = simtest::ofKind(during, "ad");
    ASSERT_FALSE(ads.empty()) << "the ad service's initialisation completes in the background";
    for (auto& r : ads) {
        EXPECT_TRUE(r.contains("event")) << r.dump() << " (the game makes no calls while stopped)";
        EXPECT_GT(r["f"].get<int>(), 0);
    }

    s.foreground();
    // One second is 60 frames, past the 42 of the 0.7 s timer but short enough that the slide is
    // still running when its action is counted.
    s.wait(1);
    timers = s.timers();
    EXPECT_EQ(std::find(timers.begin(), timers.end(), "load_btn_3"), timers.end());
    EXPECT_GT(engine::Director::get().framesRun(), engineFrames);
    EXPECT_EQ(s.node("playButton")->numberOfRunningActions(), 1);  // the slide-in has started
    EXPECT_NE(s.node("playButton")->position().x, parkedX);
}

}  // namespace
