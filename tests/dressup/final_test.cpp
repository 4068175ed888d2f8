// The final showcase: the character composed from the registry, the squeezed icons, and the ways out.
#include "dressup_support.h"

namespace dressup_test {
namespace {

// Seeds registry values through sim.set, opens the showcase with openFinal, and then reads back
// sprites, particle effects and trace records. The inherited SetUp resets the registry before each
// test, so a look holds only what that test sets. Values are set before the screen opens, because
// the tests check the character as it is composed on opening. Tests about leaving take a mark
// first and hand it to the trace readers, so that only later entries count. ShowcaseExit reuses
// these helpers to run one exit scenario over several icon and MUSIC pairs.
class Showcase : public SimTest {
protected:
    void setLook(std::initializer_list<std::pair<const char*, int>> values) {
        // A failed ASSERT returns only from this helper: the remaining pairs stay unset, but the
        // calling test carries on with a partial look.
        for (auto& [name, value] : values) ASSERT_TRUE(sim.set(name, value)) << name;
    }
    // Visibility and file are checked together because neither implies the other: a hidden sprite
    // can still hold an item picture, as the stockings do in the out-of-range test.
    void expectWorn(const char* sprite, const std::string& file) {
        EXPECT_TRUE(node(sprite)->isVisible()) << sprite;
        EXPECT_EQ(image(sprite), file) << sprite;
    }
    // Looks only at the visible flag. The picture a hidden sprite holds is left open, so a test
    // that cares about it has to check it separately.
    void expectHidden(const char* sprite) { EXPECT_FALSE(node(sprite)->isVisible()) << sprite; }
    // Hair, earrings and dress start as empty sprites: present and visible, but drawing nothing.
    void expectEmpty(const char* sprite) {
        EXPECT_TRUE(node(sprite)->isVisible()) << sprite;
        EXPECT_EQ(image(sprite), "") << sprite;
        EXPECT_FLOAT_EQ(node(sprite)->contentSize().width, 0.0f) << sprite;
    }
};

TEST_F(Showcase, LayoutBackgroundStarsAndSqueezedIcons) {
    openFinal();
    EXPECT_EQ(image("backgroundSprite"), "lastbg.png");
    EXPECT_FLOAT_EQ(node("backgroundSprite")->position().x, 240.0f);
    EXPECT_FLOAT_EQ(node("backgroundSprite")->position().y, 160.0f);

    // The stars have no name to look up, so they are found by their particle file. If several
    // effects used that file the last would be taken; if none does, the pointer stays null and the
    // ASSERT stops the test before it is used.
    engine::ParticleSystem* stars = nullptr;
    for (auto* e : effects())
        if (e->file() == "Back_Stars.plist") stars = e;
    ASSERT_NE(stars, nullptr);
    EXPECT_EQ(stars->name(), "");  // the screen keeps no member for it
    EXPECT_EQ(stars->localZOrder(), 0);
    EXPECT_FLOAT_EQ(stars->scaleX(), kScaleX);
    EXPECT_FLOAT_EQ(stars->scaleY(), kScaleY);
    EXPECT_FLOAT_EQ(stars->position().x, 240.0f);
    EXPECT_FLOAT_EQ(stars->position().y, 160.0f);

    for (const char* icon : {"homeButton", "replayButton"}) {
        EXPECT_FLOAT_EQ(node(icon)->scaleX(), 0.7f * kScaleX) << icon;
        // The height factor is also multiplied by kScaleX, not kScaleY, so the icon keeps its 0.7
        // to 0.5 proportion whatever the two screen scales are.
        EXPECT_FLOAT_EQ(node(icon)->scaleY(), 0.5f * kScaleX) << icon;
        EXPECT_EQ(node(icon)->localZOrder(), 0) << icon;
        EXPECT_FLOAT_EQ(node(icon)->position().x, 654.4587f * kScaleX) << icon;
    }
    EXPECT_EQ(image("homeButton"), "home.png");
    EXPECT_EQ(image("replayButton"), "Refresh.png");
    // Both icons share one x and stand 100 design units apart: 346.4362 - 246.4362, before scaling
    // by kScaleY.
    EXPECT_FLOAT_EQ(node("homeButton")->position().y, 246.4362f * kScaleY);
    EXPECT_FLOAT_EQ(node("replayButton")->position().y, 346.4362f * kScaleY);

    // The icons are drawn above the background and the (unnamed) stars, below every character image.
    expectShownNodes({"backgroundSprite", "", "homeButton", "replayButton", "bodySprite", "eyeShadowSprite",
                      "eyeBackSprite", "lipsSprite", "eyesSprite", "eyebrowsSprite", "eyelashesSprite",
                      "stockingsSprite", "shoesSprite", "dressSprite", "necklaceSprite", "hairSprite",
                      "earringsSprite", "gloveSprite", "bagSprite"});

    // No chrome, no per-frame upkeep.
    EXPECT_EQ(sim.node("settingsButton"), nullptr);
    EXPECT_TRUE(sim.timers().empty());
}

TEST_F(Showcase, NothingChosenShowsTheBareCharacterWithItemOneMakeup) {
    openFinal();
    expectWorn("bodySprite", "dressup_body.png");
    expectWorn("eyeBackSprite", "dressup_eyeback.png");
    expectWorn("eyesSprite", "dressup_eyes_01.png");
    expectWorn("eyebrowsSprite", "dressup_eyebro_01.png");
    expectWorn("eyelashesSprite", "dressup_eyelash_01.png");
    expectWorn("eyeShadowSprite", "dressup_eyeshad_01.png");
    expectWorn("lipsSprite", "dressup_lips_01.png");
    expectEmpty("hairSprite");
    expectEmpty("earringsSprite");
    expectEmpty("dressSprite");
    // These five are hidden outright when nothing is chosen, unlike hair, earrings and dress,
    // which stay visible without a picture.
    for (const char* s : {"necklaceSprite", "stockingsSprite", "shoesSprite", "gloveSprite", "bagSprite"})
        expectHidden(s);

    // An empty sprite is still fully placed, so its position, order and scale can be checked
    // without any dress being chosen.
    auto* dress = node("dressSprite");
    EXPECT_FLOAT_EQ(dress->position().x, 347.0602f * kScaleX);
    EXPECT_FLOAT_EQ(dress->position().y, 415.1591f * kScaleY);
    EXPECT_EQ(dress->localZOrder(), 4);
    EXPECT_FLOAT_EQ(dress->scaleY(), kScaleY);
}

TEST_F(Showcase, WearsEveryChoiceFromTheRegistry) {
    // The makeup values for hair and earrings are both 4, while the dress-up values are 9 and 10.
    // Files 09 and 10 below therefore show that the dress-up values decide. Item numbers become
    // two digits in the file name, so 3 gives 03 and 10 stays 10.
    setLook({{"BRIDGE_DU_HAIR", 9},
             {"BRIDGE_DU_EARING", 10},
             {"BRIDGE_DU_DRESS", 10},
             {"BRIDGE_DU_NECKLESS", 3},
             {"BRIDGE_DU_STOCKINGS", 8},
             {"BRIDGE_DU_SHOE", 1},
             {"BRIDGE_DU_GLOVE", 6},
             {"BRIDGE_DU_BAG", 7},
             {"BRIDGE_EYES", 2},
             {"BRIDGE_EYEBROW", 3},
             {"BRIDGE_EYELESH", 4},
             {"BRIDGE_EYESHADOW", 5},
             {"BRIDGE_LIPS", 9},
             {"BRIDGE_HAIR", 4},
             {"BRIDGE_EARINGS", 4},
             {"BRIDGE_EYELINER", 4},
             {"BRIDGE_BLUZER", 4}});
    openFinal();
    expectWorn("hairSprite", "dressup_hair_09.png");
    expectWorn("earringsSprite", "dressup_earings_10.png");
    expectWorn("dressSprite", "dressup_dress_10.png");
    expectWorn("necklaceSprite", "dressup_necklace_03.png");
    expectWorn("stockingsSprite", "dressup_stockings_08.png");
    expectWorn("shoesSprite", "dressup_shoes_01.png");
    expectWorn("gloveSprite", "dressup_glove_06.png");
    expectWorn("bagSprite", "dressup_bag_07.png");
    expectWorn("eyesSprite", "dressup_eyes_02.png");
    expectWorn("eyebrowsSprite", "dressup_eyebro_03.png");
    expectWorn("eyelashesSprite", "dressup_eyelash_04.png");
    expectWorn("eyeShadowSprite", "dressup_eyeshad_05.png");
    expectWorn("lipsSprite", "dressup_lips_09.png");
    // The registry is only read.
    EXPECT_EQ(BRIDGE_DU_GLOVE, 6);
    EXPECT_EQ(BRIDGE_HAIR, 4);
}

TEST_F(Showcase, ValuesOutsideTheirRangesKeepTheFirstPass) {
    // The values sit on or beyond the edges: gloves and earrings at 11 are refused, while bag and
    // shoes at 10 are still worn. Stockings are refused at 9, although hair is accepted at 9 in
    // the test above. Zero and negative numbers are refused too.
    setLook({{"BRIDGE_DU_HAIR", 0},
             {"BRIDGE_HAIR", 5},
             {"BRIDGE_EARINGS", 5},
             {"BRIDGE_DU_STOCKINGS", 9},
             {"BRIDGE_DU_EARING", 11},
             {"BRIDGE_DU_DRESS", -1},
             {"BRIDGE_DU_BAG", 10},
             {"BRIDGE_DU_GLOVE", 11},
             {"BRIDGE_EYES", 10},
             {"BRIDGE_LIPS", -7},
             {"BRIDGE_DU_SHOE", 10},
             {"BRIDGE_DU_NECKLESS", 0}});
    openFinal();
    expectEmpty("hairSprite");  // the makeup hair is not carried here
    expectEmpty("earringsSprite");
    expectEmpty("dressSprite");
    expectHidden("stockingsSprite");
    // A refused value leaves the sprite hidden but holding item 1, so checking the picture alone
    // would wrongly suggest that stockings are worn.
    EXPECT_EQ(image("stockingsSprite"), "dressup_stockings_01.png");
    expectHidden("gloveSprite");
    expectHidden("necklaceSprite");
    expectWorn("bagSprite", "dressup_bag_10.png");
    expectWorn("shoesSprite", "dressup_shoes_10.png");
    // Makeup falls back to item 1 and stays visible, whether the value is too high (eyes 10) or
    // negative (lips -7).
    expectWorn("eyesSprite", "dressup_eyes_01.png");
    expectWorn("lipsSprite", "dressup_lips_01.png");
}

// One way out: the icon to touch, the MUSIC value to set before opening, and the class name
// expected both in the replace record and as the current screen.
struct ExitCase {
    const char* icon;
    int music;
    const char* target;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ExitCase. Without it, failure messages would show the raw bytes of the struct.
void PrintTo(const ExitCase& c, std::ostream* os) { *os << c.icon << " with MUSIC " << c.music; }

class ShowcaseExit : public Showcase, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(ShowcaseExit, IconLeavesAtOnceWhenTheTouchEndsOnIt) {
    const ExitCase c = GetParam();
    ASSERT_TRUE(sim.set("MUSIC", c.music));
    openFinal();
    engine::Vec2 icon = centreOf(c.icon);

    // Beginning on the icon is not enough.
    size_t since = mark();
    sim.down(icon.x, icon.y);
    sim.frames(1);
    sim.up(100, 900);
    sim.frames(1);
    EXPECT_TRUE(records(since, "replace").empty());
    EXPECT_TRUE(effectsPlayed(since).empty());

    // A fresh mark separates the second gesture from the first, which ran in the opposite
    // direction.
    since = mark();
    sim.down(100, 900);
    sim.frames(1);
    sim.up(icon.x, icon.y);
    // The trace is read before another frame runs, so the replacement has to be requested while
    // the touch end itself is handled.
    auto replaced = records(since, "replace");
    ASSERT_EQ(replaced.size(), 1u);
    EXPECT_EQ(replaced[0]["class"], c.target);
    EXPECT_EQ(replaced[0]["transition"], "none");
    if (c.music == 1)
        EXPECT_EQ(effectsPlayed(since), std::vector<std::string>{"Button.mp3"});
    else
        EXPECT_TRUE(effectsPlayed(since).empty());
    // The request is already in the trace, but the current screen is only checked after one more
    // frame.
    sim.frames(1);
    EXPECT_EQ(sim.screenClass(), c.target);
    // No events and no advertisement on the way out.
    EXPECT_TRUE(records(since, "adjust").empty());
    EXPECT_TRUE(records(since, "appsflyer").empty());
}

// Both icons are paired with both MUSIC values, which shows that the setting changes the sound but
// not the destination.
INSTANTIATE_TEST_SUITE_P(Icons, ShowcaseExit,
                         ::testing::Values(ExitCase{"homeButton", 1, "Level_Screen"},
                                           ExitCase{"homeButton", 0, "Level_Screen"},
                                           ExitCase{"replayButton", 1, "DressUpScene"},
                                           ExitCase{"replayButton", 0, "DressUpScene"}));

TEST_F(Showcase, BackKeyOpensANewDressUpScreenAtOnce) {
    setLook({{"BRIDGE_DU_DRESS", 7}});
    openFinal();
    size_t since = mark();
    sim.key("back");
    sim.frames(1);
    auto replaced = records(since, "replace");
    ASSERT_EQ(replaced.size(), 1u);
    EXPECT_EQ(replaced[0]["class"], "DressUpScene");
    EXPECT_EQ(replaced[0]["transition"], "none");
    EXPECT_TRUE(effectsPlayed(since).empty());
    ASSERT_EQ(sim.screenClass(), "DressUpScene");
    // The new screen starts with dress 1 even though the registry still holds 7: going back
    // neither restores the earlier choice nor clears it.
    EXPECT_EQ(image("dressSprite"), "dressup_dress_01.png");
    EXPECT_EQ(BRIDGE_DU_DRESS, 7);
}

TEST_F(Showcase, TouchesOnNeitherIconDoNothing) {
    openFinal();
    size_t since = mark();
    sim.tap(384, 512);
    sim.tap(700, 900);
    sim.key("menu");
    // Several frames pass before the checks, so a reaction that came slightly late would be caught
    // as well.
    sim.frames(5);
    EXPECT_TRUE(records(since, "replace").empty());
    EXPECT_TRUE(effectsPlayed(since).empty());
    EXPECT_EQ(sim.screenClass(), "Final");
}

}  // namespace
}  // namespace dressup_test
