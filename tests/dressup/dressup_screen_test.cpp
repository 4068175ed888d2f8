// The dress-up screen as it opens: hooks, makeup carried over, the wardrobe's pages, next button, chrome.
#include <climits>

#include "dressup_support.h"

namespace dressup_test {
namespace {

// Adds nothing to SimTest; it names this group of tests and is the base of the parameterised one
// below.
class DressUpScreen : public SimTest {};

TEST_F(DressUpScreen, CreationRunsTheAdHookAndTheBridgeCallAndSchedulesTheUpkeep) {
    // Taken before the screen opens, so that the records made during its creation are among those
    // read back.
    size_t since = mark();
    openDressUp();

    auto ads = records(since, "ad");
    // Only the presence of both calls is checked, not their order or how many interstitials there
    // are.
    bool created = false, initialised = false;
    for (auto& r : ads) {
        // rfind from position 0 is a prefix test: any number after the # will do. Records without
        // these fields read as empty and are passed over.
        if (r.value("call", "") == "create" && r.value("object", "").rfind("interstitial#", 0) == 0)
            created = true;
        if (r.value("call", "") == "initialize" && r.value("object", "").rfind("interstitial#", 0) == 0)
            initialised = true;
    }
    EXPECT_TRUE(created);
    EXPECT_TRUE(initialised);

    auto bridge = records(since, "bridge");
    ASSERT_EQ(bridge.size(), 1u);
    EXPECT_EQ(bridge[0]["method"], "openURL");
    EXPECT_EQ(bridge[0]["text"], "LoadingChartboost");

    auto timers = sim.timers();
    EXPECT_NE(std::find(timers.begin(), timers.end(), "update"), timers.end());

    // The upkeep asks for loads once the interstitial has initialised.
    size_t beforeWait = mark();
    // Simulated time. The mark just before it leaves out loads asked for while the screen was
    // opening.
    sim.wait(1.0);
    int loads = 0;
    for (auto& r : records(beforeWait, "ad"))
        if (r.value("call", "") == "load") ++loads;
    EXPECT_GT(loads, 0);
}

TEST_F(DressUpScreen, StartsFromItsCreationValues) {
    openDressUp();
    // Hair and dress start at item 1, because the character is never shown without them; for the
    // other items 0 means nothing is worn.
    EXPECT_EQ(stateInt("hairIndex"), 1);
    EXPECT_EQ(stateInt("dressIndex"), 1);
    for (const char* k :
         {"earringsIndex", "necklaceIndex", "stockingsIndex", "shoesIndex", "gloveIndex", "bagIndex"})
        EXPECT_EQ(stateInt(k), 0) << k;
    // The starting dress and hair do not count as chosen: these flags are false although item 1 of
    // each is already showing.
    for (const char* k : {"hairChosen", "dressChosen", "earringsChosen", "necklaceChosen", "stockingsChosen",
                          "shoesChosen", "gloveChosen", "bagChosen"})
        EXPECT_FALSE(stateFlag(k)) << k;
    EXPECT_EQ(stateInt("wardrobePage"), 0);
    EXPECT_TRUE(stateFlag("panelClosed"));

    EXPECT_EQ(image("backgroundSprite"), "dressup_bg.png");
    EXPECT_EQ(image("bodySprite"), "dressup_body.png");
    EXPECT_EQ(image("eyeBackSprite"), "dressup_eyeback.png");
    EXPECT_EQ(image("dressSprite"), "dressup_dress_01.png");
    EXPECT_TRUE(node("dressSprite")->isVisible());
    for (const char* hidden :
         {"necklaceSprite", "stockingsSprite", "shoesSprite", "gloveSprite", "bagSprite"})
        EXPECT_FALSE(node(hidden)->isVisible()) << hidden;

    // Every image is placed from the design frame and scaled by the frame factors.
    auto* shoes = node("shoesSprite");
    // Position and size use separate factors for x and y, so a view of another shape stretches the
    // design frame instead of cropping it.
    EXPECT_FLOAT_EQ(shoes->position().x, 351.0537f * kScaleX);
    EXPECT_FLOAT_EQ(shoes->position().y, 113.6543f * kScaleY);
    EXPECT_FLOAT_EQ(shoes->scaleX(), kScaleX);
    EXPECT_FLOAT_EQ(shoes->scaleY(), kScaleY);
    EXPECT_EQ(shoes->localZOrder(), 3);
    EXPECT_EQ(node("bagSprite")->localZOrder(), 7);
    EXPECT_EQ(node("hairSprite")->localZOrder(), 6);
}

TEST_F(DressUpScreen, EqualZOrdersDrawInCreationOrder) {
    openDressUp();
    // By z, then in the order the screen makes them: the character, the next button made between the
    // earrings and the dress, the wardrobe, the chrome.
    expectShownNodes({"backgroundSprite", "bodySprite",     "eyeShadowSprite", "eyeBackSprite",
                      "lipsSprite",       "eyesSprite",     "eyebrowsSprite",  "eyelashesSprite",
                      "stockingsSprite",  "shoesSprite",    "dressSprite",     "necklaceSprite",
                      "hairSprite",       "earringsSprite", "gloveSprite",     "bagSprite",
                      "upButton",         "downButton",     "nextButton",      "hairButton",
                      "dressButton",      "earringsButton", "necklaceButton",  "stockingsButton",
                      "shoesButton",      "gloveButton",    "bagButton",       "settingsMenu"});
    // Finds a child's place in the screen's list, which the comparisons below take as the drawing
    // order: a higher index is drawn later, on top.
    auto order = [&](const char* name) {
        const auto& kids = sim.screen()->children();
        for (size_t i = 0; i < kids.size(); ++i)
            if (kids[i]->name() == name) return int(i);
        // An ASSERT cannot be used in a lambda that returns a value, so a missing name is recorded
        // as a failure and -1 is returned.
        ADD_FAILURE() << name;
        return -1;
    };
    // In each pair the item made later must come out on top, so changing the order of creation
    // changes the picture even where z stays the same.
    EXPECT_GT(order("necklaceSprite"), order("dressSprite"));
    EXPECT_GT(order("shoesSprite"), order("stockingsSprite"));
    EXPECT_GT(order("bagSprite"), order("gloveSprite"));
    EXPECT_GT(order("gloveSprite"), order("earringsSprite"));
}

struct MakeupCase {
    int value;
    const char* number;  // the item number the overlays show
};
// GoogleTest prints this in its messages instead of the raw bytes of the struct.
void PrintTo(const MakeupCase& c, std::ostream* os) { *os << "registry " << c.value; }

// WithParamInterface adds only the parameter; TestWithParam would bring in a second Test base
// beside the one from SimTest.
class MakeupFromRegistry : public DressUpScreen, public ::testing::WithParamInterface<MakeupCase> {};

TEST_P(MakeupFromRegistry, ShowsValuesOneToNineAndIgnoresTheRest) {
    const MakeupCase c = GetParam();
    // Set before the screen opens, because the makeup is carried over as the screen is made.
    for (const char* name : {"BRIDGE_HAIR", "BRIDGE_EARINGS", "BRIDGE_EYES", "BRIDGE_EYEBROW",
                             "BRIDGE_EYELESH", "BRIDGE_EYESHADOW", "BRIDGE_LIPS"})
        ASSERT_TRUE(sim.set(name, c.value));
    openDressUp();
    const std::string n = c.number;
    // The number is two digits wide: a registry value of 5 must give dressup_hair_05.png. The odd
    // spellings in the file names below have to match the pictures as they are named.
    EXPECT_EQ(image("hairSprite"), "dressup_hair_" + n + ".png");
    EXPECT_EQ(image("earringsSprite"), "dressup_earings_" + n + ".png");
    EXPECT_EQ(image("eyesSprite"), "dressup_eyes_" + n + ".png");
    EXPECT_EQ(image("eyebrowsSprite"), "dressup_eyebro_" + n + ".png");
    EXPECT_EQ(image("eyelashesSprite"), "dressup_eyelash_" + n + ".png");
    EXPECT_EQ(image("eyeShadowSprite"), "dressup_eyeshad_" + n + ".png");
    EXPECT_EQ(image("lipsSprite"), "dressup_lips_" + n + ".png");
    for (const char* s : {"hairSprite", "earringsSprite", "eyesSprite", "eyebrowsSprite", "eyelashesSprite",
                          "eyeShadowSprite", "lipsSprite"})
        EXPECT_TRUE(node(s)->isVisible()) << s;
}

// 1 and 9 are the ends of the accepted range, 0 and 10 lie just outside it, and the rest are far
// out or negative. Whatever is refused falls back to item 01, so 0 and 1 show the same pictures.
INSTANTIATE_TEST_SUITE_P(Values, MakeupFromRegistry,
                         ::testing::Values(MakeupCase{0, "01"}, MakeupCase{1, "01"}, MakeupCase{5, "05"},
                                           MakeupCase{9, "09"}, MakeupCase{10, "01"}, MakeupCase{12345, "01"},
                                           MakeupCase{-1, "01"}, MakeupCase{INT_MIN, "01"}));

TEST_F(DressUpScreen, MakeupVariablesAreIndependentAndEyelinerAndBlusherAreNotShown) {
    // Different numbers for each part, so a value that reached the wrong sprite would show up in
    // the file names.
    ASSERT_TRUE(sim.set("BRIDGE_EYES", 3));
    ASSERT_TRUE(sim.set("BRIDGE_LIPS", 7));
    ASSERT_TRUE(sim.set("BRIDGE_EYELINER", 4));
    ASSERT_TRUE(sim.set("BRIDGE_BLUZER", 6));
    openDressUp();
    EXPECT_EQ(image("eyesSprite"), "dressup_eyes_03.png");
    EXPECT_EQ(image("lipsSprite"), "dressup_lips_07.png");
    EXPECT_EQ(image("eyeShadowSprite"), "dressup_eyeshad_01.png");
    EXPECT_EQ(image("hairSprite"), "dressup_hair_01.png");
    for (auto& child : sim.screen()->children()) {
        // The cast below is valid only for sprites, so buttons and menus are passed over first.
        if (child->type() != engine::NodeType::Sprite) continue;
        const std::string file = static_cast<engine::Sprite*>(child.get())->imageFile();
        EXPECT_EQ(file.find("liner"), std::string::npos) << file;
        EXPECT_EQ(file.find("blus"), std::string::npos) << file;
    }
}

TEST_F(DressUpScreen, NextButtonStartsHiddenWhateverTheRegistryHolds) {
    // Every look variable holds 3, yet the dress is still item 1 and the bag hidden below: this
    // screen does not dress the character from an earlier look.
    for (const char* name : kLookNames) ASSERT_TRUE(sim.set(name, 3));
    openDressUp();
    auto* next = node("nextButton");
    EXPECT_FALSE(next->isVisible());
    EXPECT_EQ(next->localZOrder(), 50);
    EXPECT_EQ(image("nextButton"), "next.png");
    // Half of the view's width of 480.
    EXPECT_FLOAT_EQ(next->position().x, 240.0f);
    EXPECT_EQ(stateInt("dressIndex"), 1);
    EXPECT_EQ(image("dressSprite"), "dressup_dress_01.png");
    EXPECT_FALSE(node("bagSprite")->isVisible());
}

TEST_F(DressUpScreen, NextButtonRisesToItsRestingPlaceAndKeepsSwayingAndBreathing) {
    openDressUp();
    auto* next = node("nextButton");
    // The rise, the sway and the breathing run together. The rise ends and drops out by 1.6 s,
    // which leaves the two that repeat.
    EXPECT_EQ(next->numberOfRunningActions(), 3);
    sim.wait(1.6);
    EXPECT_EQ(next->numberOfRunningActions(), 2);
    // The resting height divides by 768: 125 of 768 of the view's height.
    EXPECT_NEAR(next->position().y, 320.0f / 768.0f * 125.0f, 1e-3);
    // The rise is vertical, so x stays at the centre.
    EXPECT_NEAR(next->position().x, 240.0f, 1e-3);

    // Each starting value lies beyond what the button can reach, so the first frame replaces it.
    float minScale = 10, maxScale = 0, minRot = 10, maxRot = -10;
    // Three hundred frames, looked at one by one so that no turning point is stepped over. The
    // tolerances below allow for a peak that falls between two frames.
    for (int i = 0; i < 5 * 60; ++i) {
        sim.frames(1);
        minScale = std::min(minScale, next->scaleX());
        maxScale = std::max(maxScale, next->scaleX());
        minRot = std::min(minRot, next->rotation());
        maxRot = std::max(maxRot, next->rotation());
    }
    // Breathing shrinks the button to nine tenths of its normal scale and back, never above it;
    // the sway turns it two degrees to either side.
    EXPECT_NEAR(minScale, 0.9f * kScaleX, 0.01f * kScaleX);
    EXPECT_NEAR(maxScale, kScaleX, 0.01f * kScaleX);
    EXPECT_NEAR(minRot, -2.0f, 0.05f);
    EXPECT_NEAR(maxRot, 2.0f, 0.05f);
}

TEST_F(DressUpScreen, OnlyTheFirstPageAndTheArrowsAreOnScreenAtFirst) {
    openDressUp();
    const float right = 480.0f;
    // The first page is one column: all four buttons share x and differ only in height, from 750
    // down to 270 in the design frame.
    for (const char* b : {"hairButton", "dressButton", "earringsButton", "necklaceButton"}) {
        EXPECT_FLOAT_EQ(node(b)->position().x, 692 * kScaleX) << b;
        EXPECT_EQ(node(b)->localZOrder(), 50) << b;
    }
    EXPECT_FLOAT_EQ(node("hairButton")->position().y, 750 * kScaleY);
    EXPECT_FLOAT_EQ(node("necklaceButton")->position().y, 270 * kScaleY);
    for (const char* b : {"stockingsButton", "shoesButton", "gloveButton", "bagButton"})
        EXPECT_GT(node(b)->boundingBox().minX(), right + 1000) << b;
    // The second page already has its heights while it waits off screen. Stockings and glove share
    // 140, so height alone does not tell these buttons apart.
    EXPECT_FLOAT_EQ(node("stockingsButton")->position().y, 140 * kScaleY);
    EXPECT_FLOAT_EQ(node("shoesButton")->position().y, 400 * kScaleY);
    EXPECT_FLOAT_EQ(node("gloveButton")->position().y, 140 * kScaleY);
    EXPECT_FLOAT_EQ(node("bagButton")->position().y, 270 * kScaleY);

    // There is no page above the first, so the up arrow is dimmed to 100 of 255 while the down
    // arrow is fully opaque.
    EXPECT_EQ(node("upButton")->opacity(), 100);
    EXPECT_EQ(node("downButton")->opacity(), 255);
    EXPECT_EQ(node("upButton")->localZOrder(), 10);
    EXPECT_FLOAT_EQ(node("downButton")->position().y, 160.5805f * kScaleY);
}

TEST_F(DressUpScreen, BackKeyLeavesForTheStageSelectionAtOnce) {
    openDressUp();
    size_t since = mark();
    sim.key("back");
    // A single frame is enough: the change has no transition, unlike the restart's fade, and makes
    // no sound.
    sim.frames(1);
    auto replaced = records(since, "replace");
    ASSERT_EQ(replaced.size(), 1u);
    EXPECT_EQ(replaced[0]["class"], "Level_Screen");
    EXPECT_EQ(replaced[0]["transition"], "none");
    EXPECT_TRUE(effectsPlayed(since).empty());
    EXPECT_EQ(sim.screenClass(), "Level_Screen");
}

TEST_F(DressUpScreen, ChromeSettingsItemOpensThePanelAndAnyScreenTouchClosesIt) {
    openDressUp();
    sim.wait(0.6);
    // Marked after the wait, so that only the sound of the tap itself is compared.
    size_t since = mark();
    tapNode("settingsButton");
    EXPECT_EQ(effectsPlayed(since), std::vector<std::string>{"Button.mp3"});
    EXPECT_FALSE(stateFlag("panelClosed"));
    sim.wait(0.6);

    // A touch on no control reaches the screen and closes the panel silently; it changes nothing else.
    since = mark();
    engine::Vec2 p = neutralPoint();
    sim.tap(p.x, p.y);
    EXPECT_TRUE(stateFlag("panelClosed"));
    EXPECT_TRUE(effectsPlayed(since).empty());
    // The touch that closes the panel is used up by that: the page does not turn and the hair
    // stays as it was.
    EXPECT_EQ(stateInt("wardrobePage"), 0);
    EXPECT_EQ(stateInt("hairIndex"), 1);
}

TEST_F(DressUpScreen, RestartBuildsAFreshScreenAndKeepsTheRegistry) {
    ASSERT_TRUE(sim.set("BRIDGE_EYES", 4));
    openDressUp();
    tapNode("dressButton");
    // Stops the test if the tap did not change the dress; otherwise finding item 1 after the
    // restart would prove nothing.
    ASSERT_EQ(stateInt("dressIndex"), 2);
    sim.wait(0.6);
    tapNode("settingsButton");
    sim.wait(0.6);
    size_t since = mark();
    tapNode("restartItem");
    EXPECT_EQ(effectsPlayed(since), std::vector<std::string>{"Tap_Sound.mp3"});
    auto replaced = records(since, "replace");
    ASSERT_EQ(replaced.size(), 1u);
    EXPECT_EQ(replaced[0]["class"], "DressUpScene");
    EXPECT_EQ(replaced[0]["transition"], "fade");
    EXPECT_DOUBLE_EQ(replaced[0]["duration"].get<double>(), 0.5);
    // The state below has to come from the new screen, so the half-second fade is waited out
    // first.
    waitForFade("DressUpScene");
    EXPECT_EQ(stateInt("dressIndex"), 1);
    EXPECT_EQ(image("dressSprite"), "dressup_dress_01.png");
    // The eyes come back as item 4 because makeup is read from the registry again when the new
    // screen is made.
    EXPECT_EQ(image("eyesSprite"), "dressup_eyes_04.png");
    // The tap had stored dress 2 and the restart leaves it stored, although the new screen shows
    // dress 1.
    EXPECT_EQ(BRIDGE_DU_DRESS, 2);
}

}  // namespace
}  // namespace dressup_test
