// The monkey: invariant checks catch broken state, a long random run keeps every invariant, and the
// replay script reproduces what the monkey found.
#include "hosts/sim/monkey.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/director.h"
#include "engine/sprite.h"
#include "game/common/look_registry.h"
#include "game/screens/MakeUpScene.h"
#include "game/screens/scenes.h"
#include "hosts/sim/simulator.h"
#include "sim_support.h"

namespace {

// Tests here leave globals such as BRIDGE_HAIR and MUSIC at broken values, and monkey runs play
// games inside this process. The reset before and after each test keeps one test from starting on
// what another left behind.
class Monkey : public testing::Test {
protected:
    void SetUp() override { game::resetProcessState(); }
    void TearDown() override { SetUp(); }
};

bool mentions(const std::vector<std::string>& found, const std::string& what) {
    for (auto& f : found)
        if (f.find(what) != std::string::npos) return true;
    return false;
}

TEST_F(Monkey, InvariantsHoldAtLaunchAndCatchBrokenValues) {
    sim::Simulator s;
    EXPECT_TRUE(sim::checkInvariants(s).empty());

    BRIDGE_DU_STOCKINGS = 9;  // one above its category's last item
    BRIDGE_HAIR = -1;
    MUSIC = 2;
    auto* odd = s.screen()->addChild(engine::Sprite::create(), 3);
    odd->setName("oddSprite");
    // NAN compares false with both ends of a range, so a plain x < low || x > high test would let
    // it through. The node has a name so that its finding can be recognised.
    odd->setPosition(NAN, 1);
    auto found = sim::checkInvariants(s);
    EXPECT_TRUE(mentions(found, "BRIDGE_DU_STOCKINGS is 9")) << testing::PrintToString(found);
    EXPECT_TRUE(mentions(found, "BRIDGE_HAIR is -1"));
    EXPECT_TRUE(mentions(found, "MUSIC is 2"));
    EXPECT_TRUE(mentions(found, "oddSprite"));
    // Three variables and one node were broken, so exactly four findings: nothing is reported
    // twice and no healthy value is flagged.
    EXPECT_EQ(found.size(), 4u);

    // Both calls pass the same second text, so the first argument must take part in the decision:
    // DONE alone does not excuse an error.
    EXPECT_TRUE(sim::expectedErrorLog("Showing Next Button", "DONE"));
    EXPECT_FALSE(sim::expectedErrorLog("engine", "DONE"));
}

// The ranges of a screen's dump come from the game: the makeup's desks have three pages of nine items,
// five phases, nine categories and six tools. The last value of each range passes, one past it fails.
TEST_F(Monkey, ScreenStateRangesFollowTheGame) {
    sim::Simulator s;
    engine::Director::get().replaceScene(game::createMakeUpSceneScene());
    s.frames(1);
    auto* makeup = dynamic_cast<MakeUpScene*>(s.screen());
    ASSERT_NE(makeup, nullptr);
    struct Case {
        // A pointer to member lets one loop write different fields through makeup->*c.field. The
        // upper end equals the count, so three pages give four legal values, 0 to 3.
        int MakeUpScene::*field;
        const char* name;
        int last;
        const char* range;
    } const cases[] = {
        {&MakeUpScene::lipsPage, "lipsPage", 3, "0..3"},
        {&MakeUpScene::hairPage, "hairPage", 3, "0..3"},
        {&MakeUpScene::openCategory, "openCategory", 9, "0..9"},
    };
    for (const Case& c : cases) {
        makeup->*c.field = c.last;
        EXPECT_TRUE(sim::checkInvariants(s).empty()) << c.name << " " << c.last;
        makeup->*c.field = c.last + 1;
        const auto found = sim::checkInvariants(s);
        EXPECT_TRUE(mentions(found, "state " + std::string(c.name) + " is " + std::to_string(c.last + 1) +
                                        ", outside " + c.range))
            << testing::PrintToString(found);
        // Without going back to 0, this field's bad value would spoil the next case, whose first
        // check expects no findings.
        makeup->*c.field = 0;
    }
    makeup->phase = makeup::Phase::Earrings;
    makeup->armedTool = makeup::Tool::Lipstick;
    EXPECT_TRUE(sim::checkInvariants(s).empty());
    // Phases end at 4 and tools at 6, so 5 and 7 are the first values past each end. Both are
    // wrong at once, which also shows that the check goes on after its first finding.
    makeup->phase = static_cast<makeup::Phase>(5);
    makeup->armedTool = static_cast<makeup::Tool>(7);
    const auto found = sim::checkInvariants(s);
    EXPECT_TRUE(mentions(found, "state phase is 5, outside 0..4")) << testing::PrintToString(found);
    EXPECT_TRUE(mentions(found, "state armedTool is 7, outside 0..6")) << testing::PrintToString(found);
}

TEST_F(Monkey, TwoThousandInputsKeepEveryInvariant) {
    sim::MonkeyOptions mo;
    mo.inputs = 2000;
    mo.sim.seed = 1;  // a game that gets as far as the final showcase
    const sim::MonkeyReport r = sim::runMonkey(mo);
    EXPECT_EQ(r.inputs, 2000);
    EXPECT_TRUE(r.violations.empty()) << sim::formatMonkeyReport(r, mo);
    EXPECT_TRUE(r.screens.count("HelloWorld"));
    EXPECT_TRUE(r.screens.count("Level_Screen")) << sim::formatMonkeyReport(r, mo);
    EXPECT_GT(r.frames, 2000u);
    EXPECT_TRUE(r.replayWritten.empty());
}

TEST_F(Monkey, SameSeedPlaysTheSameGame) {
    sim::MonkeyOptions mo;
    mo.inputs = 300;
    mo.sim.seed = 5;
    std::ostringstream a, b;
    mo.trace = &a;
    auto ra = sim::runMonkey(mo);
    mo.trace = &b;
    // No reset separates the two runs, so state left by the first that changed the second would
    // show up as differing traces.
    auto rb = sim::runMonkey(mo);
    // Two empty traces would also be equal.
    EXPECT_FALSE(a.str().empty());
    EXPECT_EQ(a.str(), b.str());
    EXPECT_EQ(ra.frames, rb.frames);
    EXPECT_EQ(ra.screens, rb.screens);
}

// With the stage selection background missing, the monkey sees the engine's error as soon as it opens
// that screen; its replay script, run from a fresh launch, brings up the same error at its end.
TEST_F(Monkey, ReplayReproducesTheFirstViolation) {
    namespace fs = std::filesystem;
    auto dir = simtest::scratchDir("monkey_replay");
    // The pack is the default assets folder minus one picture. Hard links avoid copying, but they
    // need the scratch folder and the assets on the same filesystem; otherwise create_hard_link
    // throws.
    const fs::path pack = dir / "pack";
    fs::create_directories(pack);
    for (auto& entry : fs::directory_iterator(BELLADORA_DEFAULT_ASSETS))
        if (entry.path().filename() != "levelscreen_bg.png")
            fs::create_hard_link(fs::absolute(entry.path()), pack / entry.path().filename());

    sim::MonkeyOptions mo;
    mo.inputs = 3000;
    mo.sim.seed = 3;
    mo.sim.assets = pack.string();
    mo.replayPath = (dir / "replay.script").string();
    const sim::MonkeyReport r = sim::runMonkey(mo);
    ASSERT_FALSE(r.violations.empty()) << sim::formatMonkeyReport(r, mo);
    EXPECT_NE(r.violations[0].what.find("levelscreen_bg.png"), std::string::npos) << r.violations[0].what;
    EXPECT_GT(r.violations[0].input, 0);
    ASSERT_EQ(r.replayWritten, mo.replayPath);
    const std::string report = sim::formatMonkeyReport(r, mo);
    EXPECT_NE(report.find("seed 3 input " + std::to_string(r.violations[0].input)), std::string::npos)
        << report;

    std::vector<sim::ScriptCommand> script;
    std::string error;
    ASSERT_TRUE(sim::parseScript(simtest::readFile(mo.replayPath), script, error)) << error;
    ASSERT_FALSE(script.empty());

    // The monkey's run left its own process state behind; without this reset the replay would
    // start from there. mo.sim then carries the same seed and the same incomplete pack over to the
    // replay.
    SetUp();
    sim::Simulator s(mo.sim);
    ASSERT_EQ(s.run(script, error), 0) << error;
    int errors = 0;
    for (auto& line : s.traceLines()) {
        auto j = nlohmann::json::parse(line);
        if (j["kind"] == "log" && j["priority"] == "error") {
            ++errors;
            EXPECT_NE(j["text"].get<std::string>().find("levelscreen_bg.png"), std::string::npos) << line;
        }
    }
    // One error exactly: none would mean the script does not reproduce the finding, and more would
    // mean it plays past the first one.
    EXPECT_EQ(errors, 1);
}

TEST_F(Monkey, CommandLineReportsAndExitsZeroWhenAllHolds) {
    SIMTEST_NEEDS_BINARY();
    // The script text is empty because the monkey makes up its own inputs.
    auto r = simtest::runBinary("--monkey 200 --seed 11", "", "monkey_cli");
    EXPECT_EQ(r.status, 0) << r.err << r.out;
    EXPECT_NE(r.out.find("200 inputs"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("screens visited"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("violations: 0"), std::string::npos) << r.out;
}

}  // namespace
