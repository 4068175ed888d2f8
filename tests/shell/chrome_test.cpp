// The stage chrome on each stage: the panel's slides and enabling, the sound switch, home, restart, back key.
#include "shell_support.h"

namespace shell_test {
namespace {

// Runs one set of tests over three stages, driven by a table that gives each stage's factory, menu
// child order, open offsets and settings sound. Each test opens its stage through the fixture,
// taps nodes by name, and then reads node positions and flags or searches the trace from a mark
// taken just before the action. Marks matter because the trace keeps growing, so an earlier tap's
// records would otherwise be counted again. The last test stands outside the table and walks
// through several screens to compare the look registry before and after.
struct StageCase {
    const char* screenClass;
    std::unique_ptr<engine::Scene> (*factory)();
    std::vector<std::string> joinOrder;
    std::vector<std::pair<std::string, engine::Vec2>> panel;  // below settings, top to bottom, open offsets
    const char* settingsSound;
};

// Shared by the settings button and each closed item. Open items hang below it in steps of 120, so
// the first sits at 300 - 120 = 180.
const engine::Vec2 kRest{-310, 300};

std::vector<StageCase> stageCases() {
    return {
        {"SpaScene",
         game::createSpaSceneScene,
         {"restartItem", "soundItem", "homeItem", "nextItem", "settingsButton"},
         {{"homeItem", {-310, 180}},
          {"soundItem", {-310, 60}},
          {"restartItem", {-310, -60}},
          {"nextItem", {-310, -180}}},
         "Tap_Sound.mp3"},
        {"MakeUpScene",
         game::createMakeUpSceneScene,
         {"restartItem", "soundItem", "homeItem", "prevItem", "nextItem", "settingsButton"},
         {{"homeItem", {-310, 180}},
          {"soundItem", {-310, 60}},
          {"restartItem", {-310, -60}},
          {"prevItem", {-310, -180}},
          {"nextItem", {-310, -300}}},
         "Button.mp3"},
        {"DressUpScene",
         game::createDressUpSceneScene,
         {"restartItem", "soundItem", "homeItem", "settingsButton"},
         {{"homeItem", {-310, 180}}, {"soundItem", {-310, 60}}, {"restartItem", {-310, -60}}},
         "Button.mp3"},
    };
}

class ChromeTest : public ShellTest, public ::testing::WithParamInterface<StageCase> {
protected:
    void openStage() { open(GetParam().factory(), GetParam().screenClass); }
    // The cast is unchecked, so the name must belong to a MenuItemImage on the current screen.
    engine::MenuItemImage* item(const std::string& name) const {
        return static_cast<engine::MenuItemImage*>(node(name));
    }
    engine::Vec2 offset(const std::string& name) const { return toDesign(node(name)->position()); }
    void expectAt(const std::string& name, engine::Vec2 want) const {
        EXPECT_NEAR(offset(name).x, want.x, 0.01) << name;
        EXPECT_NEAR(offset(name).y, want.y, 0.01) << name;
    }
    bool panelClosed() { return stateInt("panelClosed") != 0; }
};

TEST_P(ChromeTest, BuiltAtOpenOffsetsThenSlidesShut) {
    const StageCase& c = GetParam();
    openStage();
    engine::Node* menu = node("settingsMenu");
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->type(), engine::NodeType::Menu);
    EXPECT_EQ(menu->localZOrder(), 1000);
    EXPECT_EQ(menu->parent(), sim.screen());
    EXPECT_NEAR(toDesign(menu->position()).x, 384, 0.01);
    EXPECT_NEAR(toDesign(menu->position()).y, 512, 0.01);
    std::vector<std::string> order;
    for (auto& child : menu->children()) order.push_back(child->name());
    EXPECT_EQ(order, c.joinOrder);

    const std::map<std::string, int> tags = {
        {"settingsButton", 1001}, {"homeItem", 1002}, {"soundItem", 1003}, {"restartItem", 1004}};
    for (auto& [name, tag] : tags) EXPECT_EQ(node(name)->tag(), tag) << name;
    // From the fourth entry on, a tag follows the item's place in the panel, not its name:
    // nextItem gets 1005 on SpaScene, but 1006 on MakeUpScene, where prevItem takes 1005.
    // DressUpScene has three entries, so the loop does nothing there.
    for (size_t i = 3; i < c.panel.size(); ++i) EXPECT_EQ(node(c.panel[i].first)->tag(), 1002 + int(i));
    for (auto& child : menu->children()) {
        EXPECT_FLOAT_EQ(child->scaleX(), 0.625f);
        EXPECT_FLOAT_EQ(child->scaleY(), 0.3125f);
    }
    // The flag reads closed at once, before the items have finished sliding.
    EXPECT_TRUE(panelClosed());

    // Ten frames catch the slide midway: homeItem, for instance, must be above 181 and below 299.
    // The items are already disabled while they move.
    sim.frames(10);
    for (auto& [name, open] : c.panel) {
        EXPECT_FALSE(item(name)->isEnabled()) << name;
        EXPECT_GT(offset(name).y, open.y + 1) << name;  // on its way up, visibly
        EXPECT_LT(offset(name).y, kRest.y - 1) << name;
    }
    sim.wait(0.5);
    for (auto& [name, open] : c.panel) expectAt(name, kRest);
    expectAt("settingsButton", kRest);
    EXPECT_TRUE(item("settingsButton")->isEnabled());
    EXPECT_EQ(item("soundItem")->normalImage(), "music_on.png");
}

TEST_P(ChromeTest, SettingsOpensAndClosesWithItsSound) {
    const StageCase& c = GetParam();
    openStage();
    // Lets the slide that follows creation finish, so the tap meets a panel at rest. The test
    // after this one covers the early tap.
    sim.wait(0.6);
    size_t from = mark();
    tapNode("settingsButton");
    EXPECT_EQ(count({{"kind", "sound"}, {"call", "playEffect"}, {"file", c.settingsSound}}, from), 1u);
    // Counting effects of any file next to the count for the expected file shows that no second
    // click sounds.
    EXPECT_EQ(count({{"kind", "sound"}, {"call", "playEffect"}}, from), 1u);
    EXPECT_FALSE(panelClosed());
    // Enabling comes with the tap itself, before the items arrive. Closing mirrors it: they are
    // disabled before they slide back.
    for (auto& [name, open] : c.panel) EXPECT_TRUE(item(name)->isEnabled()) << name;
    sim.wait(0.5);
    for (auto& [name, open] : c.panel) expectAt(name, open);

    from = mark();
    tapNode("settingsButton");
    EXPECT_EQ(count({{"kind", "sound"}, {"file", c.settingsSound}}, from), 1u);
    EXPECT_TRUE(panelClosed());
    for (auto& [name, open] : c.panel) EXPECT_FALSE(item(name)->isEnabled()) << name;
    sim.wait(0.5);
    for (auto& [name, open] : c.panel) expectAt(name, kRest);
}

TEST_P(ChromeTest, SettingsTappedWhileTheItemsStillSlideUpOpensThePanel) {
    const StageCase& c = GetParam();
    openStage();
    // Eight frames leave the first slide still running. Checking both place and enabling after 0.6
    // s shows that nothing left over from that slide pulls an item back or disables it later.
    sim.frames(8);
    tapNode("settingsButton");
    EXPECT_FALSE(panelClosed());
    sim.wait(0.6);
    for (auto& [name, open] : c.panel) {
        expectAt(name, open);
        EXPECT_TRUE(item(name)->isEnabled()) << name;
    }
}

TEST_P(ChromeTest, SoundSwitchClicksBeforeMutingAndResumesTheMusic) {
    openStage();
    sim.wait(0.6);
    // A closed panel keeps soundItem disabled and at the settings button's place, so the panel has
    // to be opened and given time to spread before the switch can be tapped.
    tapNode("settingsButton");
    sim.wait(0.6);

    size_t from = mark();
    tapNode("soundItem");
    std::vector<json> sounds = recordsMatching({{"kind", "sound"}}, from);
    // The order is the point: the click must be played before the effects volume drops to 0, or it
    // would not be heard.
    ASSERT_EQ(sounds.size(), 3u);
    EXPECT_TRUE(matches(sounds[0], {{"call", "playEffect"}, {"file", "Tap_Sound.mp3"}}));
    EXPECT_TRUE(matches(sounds[1], {{"call", "pauseMusic"}}));
    EXPECT_TRUE(matches(sounds[2], {{"call", "effectsVolume"}, {"volume", 0.0}}));
    EXPECT_EQ(MUSIC, 0);
    EXPECT_EQ(item("soundItem")->normalImage(), "music_off.png");
    // The panel staying open is also what lets the next tap reach the switch without opening it
    // again.
    EXPECT_FALSE(panelClosed());

    from = mark();
    tapNode("soundItem");
    sounds = recordsMatching({{"kind", "sound"}}, from);
    ASSERT_EQ(sounds.size(), 2u);  // no click: the switch was off when it sounded
    EXPECT_TRUE(matches(sounds[0], {{"call", "resumeMusic"}}));
    EXPECT_TRUE(matches(sounds[1], {{"call", "effectsVolume"}, {"volume", 5.0}}));
    EXPECT_EQ(MUSIC, 1);
    EXPECT_EQ(item("soundItem")->normalImage(), "music_on.png");
}

TEST_P(ChromeTest, CreationFollowsTheSoundSwitch) {
    for (int music : {0, 1}) {
        SCOPED_TRACE(music);
        // The switch is set before the stage is built, since creation is what must follow it. The
        // mark is taken anew in each pass, so the second pass does not see the calls of the first.
        MUSIC = music;
        const size_t from = mark();
        openStage();
        std::vector<std::string> calls;
        for (auto& r : recordsMatching({{"kind", "sound"}}, from)) {
            std::string call = r["call"];
            // Folding the volume into the call's name, 5.0 giving "effectsVolume 5", lets one
            // vector comparison check calls, order and level together.
            if (call == "effectsVolume") call += " " + std::to_string(int(double(r["volume"])));
            calls.push_back(call);
        }
        const std::vector<std::string> on = {"resumeMusic", "effectsVolume 5"},
                                       off = {"pauseMusic", "effectsVolume 0"};
        EXPECT_EQ(calls, music ? on : off);
        EXPECT_EQ(item("soundItem")->normalImage(), music ? "music_on.png" : "music_off.png");
    }
}

TEST_P(ChromeTest, BackKeyAndHomeItemLeaveForTheStageSelection) {
    openStage();
    sim.wait(0.6);
    size_t from = mark();
    sim.key("back");
    EXPECT_EQ(count({{"kind", "replace"}, {"class", "Level_Screen"}, {"transition", "none"}}, from), 1u);
    EXPECT_EQ(count({{"kind", "sound"}}, from), 0u);
    EXPECT_EQ(count({{"kind", "appsflyer"}}, from) + count({{"kind", "adjust"}}, from), 0u);
    // Without a transition a single frame completes the replacement; the home item's fade would
    // need longer.
    sim.frames(1);
    EXPECT_EQ(sim.screenClass(), "Level_Screen");

    // The back key has already left the stage, so the home item needs a newly opened one.
    openStage();
    sim.wait(0.6);
    tapNode("settingsButton");
    sim.wait(0.6);
    from = mark();
    tapNode("homeItem");
    const long click = indexOf({{"kind", "sound"}, {"call", "playEffect"}, {"file", "Tap_Sound.mp3"}}, from);
    const long replace = indexOf(
        {{"kind", "replace"}, {"class", "Level_Screen"}, {"transition", "fade"}, {"duration", 0.5}}, from);
    // Not finding the click gives a negative index. Ruling that out first also makes the next
    // comparison fail when the replacement is missing.
    ASSERT_GE(click, 0);
    EXPECT_GT(replace, click);
    EXPECT_EQ(count({{"kind", "appsflyer"}}, from) + count({{"kind", "adjust"}}, from), 0u);
}

TEST_P(ChromeTest, RestartBuildsAFreshCopyAndKeepsTheRegistry) {
    openStage();
    // Written after the stage is built, so a restart that reset the choices would show up as a
    // value other than 1.
    for (auto& e : game::lookRegistry()) *e.value = 1;
    sim.wait(0.6);
    tapNode("settingsButton");
    sim.wait(0.6);
    const size_t from = mark();
    tapNode("restartItem");
    EXPECT_EQ(count({{"kind", "replace"},
                     {"class", GetParam().screenClass},
                     {"transition", "fade"},
                     {"duration", 0.5}},
                    from),
              1u);
    waitForFade(GetParam().screenClass);
    // The panel was open when restart was tapped, so a closed one after the fade belongs to the
    // new copy.
    EXPECT_TRUE(panelClosed());
    for (auto& e : game::lookRegistry()) EXPECT_EQ(*e.value, 1) << e.name;
}

INSTANTIATE_TEST_SUITE_P(Stages, ChromeTest, ::testing::ValuesIn(stageCases()),
                         [](const auto& info) { return std::string(info.param.screenClass); });

using RegistryTest = ShellTest;

// Nothing but a choice changes the registry: not the screens a player passes, not restarts.
TEST_F(RegistryTest, ValuesOutliveScreensAndRestarts) {
    int v = 1;
    // Gives values from 1 to the entry's item count. With 4 items, v = 1 yields 2, and v = 4 wraps
    // round to 1. Mixed values reveal a swap or a reset better than equal ones would; an entry
    // with 0 items would divide by zero.
    for (auto& e : game::lookRegistry()) *e.value = 1 + (v++ % e.items);
    std::vector<int> before;
    for (auto& e : game::lookRegistry()) before.push_back(*e.value);

    playToStageSelection();
    sim.wait(2.8);
    tapNode("makeupSection");
    waitForFade("MakeUpScene");
    tapNode("settingsButton");
    sim.wait(0.6);
    tapNode("restartItem");
    waitForFade("MakeUpScene");
    sim.key("back");
    sim.frames(1);
    sim.wait(2.8);
    tapNode("dressUpSection");
    waitForFade("DressUpScene");
    // Two back keys lead home, first to the stage selection and then to HelloWorld. Each
    // replacement needs its own frame before the next key goes to the new screen.
    sim.key("back");
    sim.frames(1);
    sim.key("back");
    sim.frames(1);
    // Confirms that the whole route was walked; otherwise the registry could match merely because
    // the screens were never passed.
    ASSERT_EQ(sim.screenClass(), "HelloWorld");

    std::vector<int> after;
    for (auto& e : game::lookRegistry()) after.push_back(*e.value);
    EXPECT_EQ(after, before);
    EXPECT_EQ(MUSIC, 1);
}

}  // namespace
}  // namespace shell_test
