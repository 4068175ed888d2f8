// The wardrobe as the player uses it: item cycles, effects and sounds, page arrows, completion, next button.
#include "dressup_support.h"

namespace dressup_test {
namespace {

// Plays the wardrobe with simulated touches and compares sprites, screen state, registry values
// and trace records with what each touch should cause. One table describes the eight categories;
// it supplies the parameters of ItemCycle and the lookups behind tapCategory, which turns to the
// right page before it taps. Completion builds on the same gestures and counts the reports sent
// once all categories have been chosen. The page, item indexes and chosen flags belong to the open
// screen, whereas the registry outlives it. Marks and effect counts are taken just before an
// action, so earlier activity does not blur the result.
struct EffectSpot {
    const char* file;
    float x, y;
};

// Everything a test needs to tap one category and check the outcome. The two keys are names passed
// to stateInt and stateFlag, and the prefix is completed to a file name by itemImage.
struct Category {
    const char* label;
    const char* button;
    const char* sprite;
    const char* prefix;
    const char* indexKey;
    const char* chosenKey;
    int items;
    // The index before any tap. With 1, item 1 is already counted, so the first tap gives item 2;
    // with 0 nothing is worn yet and the first tap gives item 1.
    int startIndex;
    // Points at the global registry value that a tap writes, so reading through it gives the
    // current value and not a copy from when the table was built.
    int* registry;
    // Wardrobe page that holds the button: 0 is the page shown on opening, 1 the page behind the
    // down arrow.
    int page;
    // Listed in the order the screen creates them, because ItemCycle compares them by position.
    std::vector<EffectSpot> effects;
};
// Prints just the label in failure messages. It has to share the namespace of Category for
// GoogleTest to find it.
void PrintTo(const Category& c, std::ostream* os) { *os << c.label; }

// The table is built on the first call and lives until the program ends, so references into it,
// such as those category returns, stay valid.
const std::vector<Category>& categories() {
    // The rows are not uniform: hair has 9 items and stockings 8, the others 10. Only hair and
    // dress start at index 1. Earrings and gloves raise two effects per tap, the rest one.
    static const std::vector<Category> kCategories = {
        {"hair",
         "hairButton",
         "hairSprite",
         "dressup_hair_",
         "hairIndex",
         "hairChosen",
         9,
         1,
         &BRIDGE_DU_HAIR,
         0,
         {{"Hair_partical.plist", 349.057f, 891.3768f}}},
        {"dress",
         "dressButton",
         "dressSprite",
         "dressup_dress_",
         "dressIndex",
         "dressChosen",
         10,
         1,
         &BRIDGE_DU_DRESS,
         0,
         {{"star_blue.plist", 329.0898f, 594.8639f}}},
        {"earrings",
         "earringsButton",
         "earringsSprite",
         "dressup_earings_",
         "earringsIndex",
         "earringsChosen",
         10,
         0,
         &BRIDGE_DU_EARING,
         0,
         {{"star_earring.plist", 311.1193f, 806.5163f}, {"star_earring.plist", 382.0029f, 806.5163f}}},
        {"necklace",
         "necklaceButton",
         "necklaceSprite",
         "dressup_necklace_",
         "necklaceIndex",
         "necklaceChosen",
         10,
         0,
         &BRIDGE_DU_NECKLESS,
         0,
         {{"star_blue.plist", 335.0799f, 744.6179f}}},
        {"stockings",
         "stockingsButton",
         "stockingsSprite",
         "dressup_stockings_",
         "stockingsIndex",
         "stockingsChosen",
         8,
         0,
         &BRIDGE_DU_STOCKINGS,
         1,
         {{"star_blue.plist", 353.0504f, 105.6674f}}},
        {"shoes",
         "shoesButton",
         "shoesSprite",
         "dressup_shoes_",
         "shoesIndex",
         "shoesChosen",
         10,
         0,
         &BRIDGE_DU_SHOE,
         1,
         {{"star_blue.plist", 353.0504f, 105.6674f}}},
        {"bag",
         "bagButton",
         "bagSprite",
         "dressup_bag_",
         "bagIndex",
         "bagChosen",
         10,
         0,
         &BRIDGE_DU_BAG,
         1,
         {{"star_blue.plist", 476.8471f, 586.877f}}},
        {"gloves",
         "gloveButton",
         "gloveSprite",
         "dressup_glove_",
         "gloveIndex",
         "gloveChosen",
         10,
         0,
         &BRIDGE_DU_GLOVE,
         1,
         {{"star_earring.plist", 266.1931f, 621.8196f}, {"star_earring.plist", 449.8913f, 602.8508f}}},
    };
    return kCategories;
}

// Pads the item to two digits: hair item 3 gives dressup_hair_03.png, and item 10 of a longer
// category ends in 10.png.
std::string itemImage(const Category& c, int item) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02d", item);
    return std::string(c.prefix) + buf + ".png";
}

class Wardrobe : public SimTest {
protected:
    // The arrows act where a touch begins; ending it away from every button keeps the test to the arrow.
    void pressArrow(const char* arrow) {
        engine::Vec2 p = centreOf(arrow);
        sim.down(p.x, p.y);
        sim.frames(1);
        engine::Vec2 q = neutralPoint();
        sim.up(q.x, q.y);
        sim.frames(1);
    }
    void showPage(int page) {
        // An arrow is pressed only when the page differs, since a needless press would still add a
        // click to the trace. With two pages, one press is always enough.
        if (stateInt("wardrobePage") != page) pressArrow(page == 1 ? "downButton" : "upButton");
        ASSERT_EQ(stateInt("wardrobePage"), page);
    }
    const Category& category(const std::string& label) {
        for (auto& c : categories())
            if (label == c.label) return c;
        // The return type is a reference, so there is no null to hand back. GoogleTest reports the
        // exception as a failure of the running test, which makes a mistyped label show up at
        // once.
        throw std::runtime_error("no category " + label);
    }
    // For gloves this turns to page 1 if needed and then taps gloveButton. The page stays where it
    // was turned to, and a page turn adds its own click to the trace.
    void tapCategory(const std::string& label) {
        const Category& c = category(label);
        showPage(c.page);
        tapNode(c.button);
    }
};

class ItemCycle : public Wardrobe, public ::testing::WithParamInterface<Category> {};

TEST_P(ItemCycle, EveryTapPutsOnTheNextItemAndWrapsAfterTheLast) {
    const Category& c = GetParam();
    // The makeup hair and earrings are set to values that must not influence the cycle: the first
    // hair tap has to give item 2, not 6.
    ASSERT_TRUE(sim.set("BRIDGE_HAIR", 5));
    ASSERT_TRUE(sim.set("BRIDGE_EARINGS", 7));
    openDressUp();
    showPage(c.page);

    // First tap: the effect, the item sound, the registry value and the button's pulse.
    size_t effectsBefore = effects().size();
    // The mark comes after showPage, because the arrow's click would otherwise count as a second
    // sound.
    size_t since = mark();
    tapNode(c.button);
    const int first = c.startIndex + 1;
    EXPECT_EQ(image(c.sprite), itemImage(c, first));
    EXPECT_TRUE(node(c.sprite)->isVisible());
    EXPECT_EQ(*c.registry, first);
    EXPECT_EQ(stateInt(c.indexKey), first);
    EXPECT_TRUE(stateFlag(c.chosenKey));

    auto sounds = records(since, "sound");
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0]["call"], "playEffect");
    EXPECT_EQ(sounds[0]["file"], "MakeUp_Items.mp3");
    EXPECT_EQ(sounds[0]["loop"], false);
    EXPECT_DOUBLE_EQ(sounds[0]["pitch"].get<double>(), 1.0);
    EXPECT_DOUBLE_EQ(sounds[0]["pan"].get<double>(), 0.0);
    EXPECT_DOUBLE_EQ(sounds[0]["gain"].get<double>(), 1.0);

    auto fx = effects();
    // New effects are expected at the end of the list. Checking the size first also keeps the
    // indexing below within bounds.
    ASSERT_EQ(fx.size(), effectsBefore + c.effects.size());
    for (size_t i = 0; i < c.effects.size(); ++i) {
        auto* e = fx[effectsBefore + i];
        EXPECT_EQ(e->file(), c.effects[i].file);
        EXPECT_FLOAT_EQ(e->position().x, c.effects[i].x * kScaleX);
        EXPECT_FLOAT_EQ(e->position().y, c.effects[i].y * kScaleY);
        // The height factor is set last and so decides both scales.
        EXPECT_FLOAT_EQ(e->scaleX(), kScaleY);
        EXPECT_FLOAT_EQ(e->scaleY(), kScaleY);
        EXPECT_EQ(e->localZOrder(), 100);
        EXPECT_EQ(e->name(), "");
    }

    auto* button = node(c.button);
    // The pulse has already begun when tapNode returns, so only growth is checked here. Ten frames
    // later it should be near 1.2 times the normal size, and after the wait exactly back to it.
    EXPECT_GT(button->scaleX(), kScaleX);
    EXPECT_GT(button->scaleY(), kScaleY);
    sim.frames(10);
    EXPECT_NEAR(button->scaleX(), 1.2f * kScaleX, 0.03f * kScaleX);
    sim.wait(0.3);
    EXPECT_FLOAT_EQ(button->scaleX(), kScaleX);
    EXPECT_FLOAT_EQ(button->scaleY(), kScaleY);

    // The remaining taps run through the catalogue and back to item 1.
    for (int tap = 2; tap <= c.items + 1; ++tap) {
        // Hair starts at 1 with 9 items: tap 2 gives (1 + 2 - 1) % 9 + 1 = 3, and tap 9 gives 9 %
        // 9 + 1 = 1. Stockings start at 0 with 8 items: tap 8 gives item 8 and tap 9 wraps to 1.
        const int expected = (c.startIndex + tap - 1) % c.items + 1;
        tapNode(c.button);
        // A wrong item would shift all later ones, so the test stops at the first mismatch and
        // names the tap.
        ASSERT_EQ(image(c.sprite), itemImage(c, expected)) << "tap " << tap;
        ASSERT_EQ(*c.registry, expected) << "tap " << tap;
        ASSERT_EQ(stateInt(c.indexKey), expected) << "tap " << tap;
    }
    // Effects add up and none leaves the list during the test. Gloves take 11 taps with two
    // effects each, which makes 22 more than before.
    EXPECT_EQ(effects().size(), effectsBefore + c.effects.size() * (c.items + 1));
}

// The labels become part of the test names, so each must be unique and contain only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Categories, ItemCycle, ::testing::ValuesIn(categories()),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(Wardrobe, CategoriesNeverTouchEachOther) {
    openDressUp();
    tapCategory("dress");
    tapCategory("earrings");
    tapCategory("gloves");
    tapCategory("stockings");
    EXPECT_EQ(image("dressSprite"), "dressup_dress_02.png");
    EXPECT_EQ(image("earringsSprite"), "dressup_earings_01.png");
    EXPECT_EQ(image("gloveSprite"), "dressup_glove_01.png");
    EXPECT_EQ(image("stockingsSprite"), "dressup_stockings_01.png");
    // Hair is never tapped here, so it must keep the item and index it had on opening.
    EXPECT_EQ(image("hairSprite"), "dressup_hair_01.png");
    EXPECT_EQ(stateInt("hairIndex"), 1);
    EXPECT_FALSE(node("shoesSprite")->isVisible());
    EXPECT_FALSE(node("bagSprite")->isVisible());
    EXPECT_FALSE(node("necklaceSprite")->isVisible());
}

TEST_F(Wardrobe, ATouchCountsWhereItEnds) {
    ASSERT_TRUE(sim.set("BRIDGE_DU_SHOE", 0));
    openDressUp();
    engine::Vec2 button = centreOf("dressButton");
    engine::Vec2 away = neutralPoint();

    size_t since = mark();
    sim.down(button.x, button.y);
    sim.frames(1);
    sim.move(away.x, away.y);
    sim.frames(1);
    sim.up(away.x, away.y);
    sim.frames(1);
    EXPECT_EQ(stateInt("dressIndex"), 1);
    EXPECT_FALSE(stateFlag("dressChosen"));
    EXPECT_EQ(image("dressSprite"), "dressup_dress_01.png");
    EXPECT_TRUE(records(since, "sound").empty());
    // No running action means the button did not pulse, so the abandoned touch left no visible
    // reaction either.
    EXPECT_EQ(node("dressButton")->numberOfRunningActions(), 0);

    // The reverse gesture: it begins on empty ground and ends on the button, and counts as a full
    // tap.
    sim.down(away.x, away.y);
    sim.frames(1);
    sim.move(button.x, button.y);
    sim.frames(1);
    sim.up(button.x, button.y);
    sim.frames(1);
    EXPECT_EQ(stateInt("dressIndex"), 2);
    EXPECT_EQ(image("dressSprite"), "dressup_dress_02.png");
    EXPECT_EQ(BRIDGE_DU_DRESS, 2);
    // The mark still dates from before the first gesture, so this single sound covers both: the
    // abandoned touch added none.
    EXPECT_EQ(effectsPlayed(since), std::vector<std::string>{"MakeUp_Items.mp3"});
}

TEST_F(Wardrobe, ArrowsSwitchPagesAtTouchBegan) {
    openDressUp();
    const char* first[] = {"hairButton", "dressButton", "earringsButton", "necklaceButton"};
    // Both lists are in slot order from the first slot to the fourth, which puts gloves before
    // bag, unlike the category table.
    const char* second[] = {"stockingsButton", "shoesButton", "gloveButton", "bagButton"};
    // Both pages share these four heights. The page in use stands at x 692 and the other is moved
    // aside to x 2000 with its heights unchanged.
    const float slotY[] = {750, 590, 430, 270};

    size_t since = mark();
    engine::Vec2 down = centreOf("downButton");
    sim.down(down.x, down.y);
    sim.frames(1);
    // Still held: the page has already changed.
    EXPECT_EQ(stateInt("wardrobePage"), 1);
    EXPECT_EQ(effectsPlayed(since), std::vector<std::string>{"Tap_Sound.mp3"});
    engine::Vec2 away = neutralPoint();
    sim.up(away.x, away.y);
    sim.frames(1);

    for (int slot = 0; slot < 4; ++slot) {
        EXPECT_FLOAT_EQ(node(first[slot])->position().x, 2000 * kScaleX) << first[slot];
        EXPECT_FLOAT_EQ(node(first[slot])->position().y, slotY[slot] * kScaleY) << first[slot];
        EXPECT_FLOAT_EQ(node(second[slot])->position().x, 692 * kScaleX) << second[slot];
        EXPECT_FLOAT_EQ(node(second[slot])->position().y, slotY[slot] * kScaleY) << second[slot];
    }
    EXPECT_EQ(node("upButton")->opacity(), 255);
    // The dimmed arrow, at opacity 100, is the one that leads nowhere from the current page.
    EXPECT_EQ(node("downButton")->opacity(), 100);

    pressArrow("upButton");
    EXPECT_EQ(stateInt("wardrobePage"), 0);
    for (int slot = 0; slot < 4; ++slot) {
        EXPECT_FLOAT_EQ(node(first[slot])->position().x, 692 * kScaleX) << first[slot];
        EXPECT_FLOAT_EQ(node(first[slot])->position().y, slotY[slot] * kScaleY) << first[slot];
        EXPECT_FLOAT_EQ(node(second[slot])->position().x, 2000 * kScaleX) << second[slot];
        EXPECT_FLOAT_EQ(node(second[slot])->position().y, slotY[slot] * kScaleY) << second[slot];
    }
    EXPECT_EQ(node("upButton")->opacity(), 100);
    EXPECT_EQ(node("downButton")->opacity(), 255);
}

TEST_F(Wardrobe, TheArrowThatLeadsNowhereOnlyClicks) {
    openDressUp();
    // Collects the places of all eight buttons, so that one comparison shows whether any of them
    // moved.
    auto positions = [&] {
        std::vector<engine::Vec2> out;
        for (const char* b : {"hairButton", "dressButton", "earringsButton", "necklaceButton",
                              "stockingsButton", "shoesButton", "gloveButton", "bagButton"})
            out.push_back(node(b)->position());
        return out;
    };
    for (int page : {0, 1}) {
        // On the second round this really presses the down arrow. It comes before the mark, so
        // that click is not counted with the one under test.
        showPage(page);
        auto before = positions();
        size_t since = mark();
        pressArrow(page == 0 ? "upButton" : "downButton");
        EXPECT_EQ(effectsPlayed(since), std::vector<std::string>{"Tap_Sound.mp3"}) << "page " << page;
        EXPECT_EQ(stateInt("wardrobePage"), page);
        EXPECT_EQ(positions(), before) << "page " << page;
        EXPECT_EQ(node("upButton")->opacity(), page == 0 ? 100 : 255);
        EXPECT_EQ(node("downButton")->opacity(), page == 0 ? 255 : 100);
    }
}

TEST_F(Wardrobe, OnlyThePageOnScreenCanBeTapped) {
    openDressUp();
    // Slot 1 of the first page; the stockings take this place on the second page.
    engine::Vec2 slot1 = centreOf("hairButton");
    // The stored point is tapped rather than the button: after a page change, looking up
    // hairButton again would follow it to its new place.
    sim.tap(slot1.x, slot1.y);
    EXPECT_EQ(stateInt("hairIndex"), 2);
    EXPECT_EQ(stateInt("stockingsIndex"), 0);

    showPage(1);
    sim.tap(slot1.x, slot1.y);
    EXPECT_EQ(stateInt("hairIndex"), 2);
    EXPECT_EQ(stateInt("stockingsIndex"), 1);
    // The left edge is tested, so no part of the moved button reaches back below x 480.
    EXPECT_GT(node("hairButton")->boundingBox().minX(), 480.0f);

    showPage(0);
    sim.tap(slot1.x, slot1.y);
    // The hair cycle goes on from 2 to 3, so changing pages and back does not restart it.
    EXPECT_EQ(stateInt("hairIndex"), 3);
    EXPECT_EQ(stateInt("stockingsIndex"), 1);
}

TEST_F(Wardrobe, WithSoundOffEverythingHappensSilently) {
    ASSERT_TRUE(sim.set("MUSIC", 0));
    openDressUp();
    size_t since = mark();
    size_t effectsBefore = effects().size();
    tapCategory("necklace");
    showPage(1);
    tapCategory("bag");
    // effectsPlayed reports sounds, while effects lists particle systems. The first must stay
    // empty, and the second still grows by two, one each for necklace and bag.
    EXPECT_TRUE(effectsPlayed(since).empty());
    EXPECT_EQ(stateInt("wardrobePage"), 1);
    EXPECT_EQ(image("necklaceSprite"), "dressup_necklace_01.png");
    EXPECT_TRUE(node("bagSprite")->isVisible());
    EXPECT_EQ(BRIDGE_DU_BAG, 1);
    EXPECT_EQ(effects().size(), effectsBefore + 2);
}

class Completion : public Wardrobe {
protected:
    // Counts of the three reports that belong to a completed stage. With no records at all the
    // counts are zero and inOrder stays true.
    struct Sent {
        int logs = 0, adjust = 0, appsflyer = 0;
        bool inOrder = true;  // log line, then Adjust, then AppsFlyer, for every completion
    };
    // Walks the trace from the mark and counts the completion reports, checking their contents on
    // the way. An unfinished group does not clear inOrder, so callers compare the counts as well.
    Sent sentSince(size_t since) {
        Sent s;
        // The step expected next: 0 the log line, 1 Adjust, 2 AppsFlyer, then 0 again. If
        // AppsFlyer came straight after the log line, it would arrive at step 1 and clear inOrder.
        int stage = 0;
        for (auto& r : records(since)) {
            std::string kind = r.value("kind", "");
            if (kind == "log" && r.value("tag", "") == "Showing Next Button") {
                EXPECT_EQ(r["priority"], "error");
                EXPECT_EQ(r["text"], "DONE");
                ++s.logs;
                if (stage != 0) s.inOrder = false;
                stage = 1;
            } else if (kind == "adjust" && r.value("call", "") == "event") {
                // The token is compared with the configuration and with a fixed text, so a change
                // to the configured value fails here too.
                EXPECT_EQ(r["token"], game::gameConfig().adjustTokenDressUp);
                EXPECT_EQ(r["token"], "r9fe6b");
                ++s.adjust;
                if (stage != 1) s.inOrder = false;
                stage = 2;
            } else if (kind == "appsflyer" && r.value("call", "") == "event") {
                EXPECT_EQ(r["name"], "af_level_achieved");
                // The whole parameter object is compared, so an additional key would fail as well
                // as a wrong text.
                EXPECT_EQ(r["params"], (nlohmann::json{{"Level Completed", "Level 3 : Dress up Screen"}}));
                ++s.appsflyer;
                if (stage != 2) s.inOrder = false;
                stage = 0;
            }
        }
        return s;
    }
    // Nine taps cover seven categories. Hair and bag are tapped twice, so a screen that counted
    // taps instead of distinct categories would complete too early. It ends on page 1, where the
    // gloves are.
    void chooseAllButGloves() {
        tapCategory("hair");
        tapCategory("hair");
        tapCategory("dress");
        tapCategory("earrings");
        tapCategory("necklace");
        tapCategory("stockings");
        tapCategory("shoes");
        tapCategory("bag");
        tapCategory("bag");
    }
};

TEST_F(Completion, TheEighthCategoryShowsTheNextButtonAndReportsTheStage) {
    openDressUp();
    size_t since = mark();
    chooseAllButGloves();
    EXPECT_FALSE(node("nextButton")->isVisible());
    Sent none = sentSince(since);
    EXPECT_EQ(none.logs + none.adjust + none.appsflyer, 0);

    since = mark();
    tapCategory("gloves");
    EXPECT_TRUE(node("nextButton")->isVisible());
    Sent once = sentSince(since);
    EXPECT_EQ(once.logs, 1);
    EXPECT_EQ(once.adjust, 1);
    EXPECT_EQ(once.appsflyer, 1);
    EXPECT_TRUE(once.inOrder);
    EXPECT_EQ(image("gloveSprite"), "dressup_glove_01.png");

    // Every later category tap reports again; the button stays.
    since = mark();
    tapCategory("shoes");
    tapCategory("hair");
    Sent again = sentSince(since);
    EXPECT_EQ(again.logs, 2);
    EXPECT_EQ(again.adjust, 2);
    EXPECT_EQ(again.appsflyer, 2);
    EXPECT_TRUE(again.inOrder);
    EXPECT_TRUE(node("nextButton")->isVisible());

    // Arrows and empty touches are not category taps.
    since = mark();
    // The hair tap left the wardrobe on page 0, so this really presses the down arrow.
    showPage(1);
    engine::Vec2 away = neutralPoint();
    sim.tap(away.x, away.y);
    Sent quiet = sentSince(since);
    EXPECT_EQ(quiet.logs + quiet.adjust + quiet.appsflyer, 0);
}

TEST_F(Completion, TheHiddenNextButtonDoesNothing) {
    openDressUp();
    chooseAllButGloves();
    auto* next = node("nextButton");
    // The button may already run an action while hidden, so the count is compared with its earlier
    // value rather than with zero.
    const int actionsBefore = next->numberOfRunningActions();
    size_t since = mark();
    tapNode("nextButton");
    EXPECT_EQ(next->numberOfRunningActions(), actionsBefore);  // no pulse
    sim.frames(30);
    EXPECT_TRUE(records(since, "replace").empty());
    EXPECT_EQ(sim.screenClass(), "DressUpScene");
    EXPECT_FALSE(next->isVisible());
}

TEST_F(Completion, NextButtonPulsesShowsALoadedInterstitialAndFadesToTheShowcase) {
    openDressUp();
    chooseAllButGloves();
    tapCategory("gloves");
    sim.wait(2.0);  // the interstitial initialises and loads meanwhile

    size_t since = mark();
    tapNode("nextButton");
    bool showCalled = false, shown = false;
    // Asking for the interstitial is traced under call and its appearance under event, so the two
    // are looked for separately.
    for (auto& r : records(since, "ad")) {
        if (r.value("call", "") == "show") showCalled = true;
        if (r.value("event", "") == "shown") shown = true;
    }
    EXPECT_TRUE(showCalled);
    EXPECT_TRUE(shown);
    auto replaced = records(since, "replace");
    ASSERT_EQ(replaced.size(), 1u);
    EXPECT_EQ(replaced[0]["class"], "Final");
    EXPECT_EQ(replaced[0]["transition"], "fade");
    EXPECT_DOUBLE_EQ(replaced[0]["duration"].get<double>(), 0.5);
    EXPECT_TRUE(effectsPlayed(since).empty());

    // The outgoing screen keeps running during the fade: the pulse grows past the breathing scale.
    ASSERT_EQ(sim.screenClass(), "DressUpScene");
    sim.frames(8);
    EXPECT_GT(node("nextButton")->scaleX(), kScaleX * 1.05f);

    // Together with the eight frames above, this outlasts the fade of 0.5 s.
    sim.wait(0.5);
    EXPECT_EQ(sim.screenClass(), "Final");
    bool running = false;
    for (auto& r : records(since, "running"))
        if (r["class"] == "Final") running = true;
    EXPECT_TRUE(running);
}

TEST_F(Completion, NextButtonSkipsTheInterstitialWhileNoLoadHasCompleted) {
    openDressUp();
    // Completing at once, before the interstitial has even initialised.
    chooseAllButGloves();
    tapCategory("gloves");
    size_t since = mark();
    tapNode("nextButton");
    // Other advertisement records may appear, since loading can go on in the background. Only a
    // show request is ruled out, and the record is printed if one turns up.
    for (auto& r : records(since, "ad")) EXPECT_NE(r.value("call", ""), "show") << r.dump();
    auto replaced = records(since, "replace");
    ASSERT_EQ(replaced.size(), 1u);
    EXPECT_EQ(replaced[0]["class"], "Final");
    waitForFade("Final");
}

TEST_F(Completion, AReturningPlayerStartsAgainWithTheButtonHidden) {
    openDressUp();
    chooseAllButGloves();
    tapCategory("gloves");
    ASSERT_TRUE(node("nextButton")->isVisible());
    // The screen is opened again without resetting the registry, so whatever starts afresh below
    // belongs to the screen. Hair had reached index 3 and gloves 1; they return to 1 and 0.
    openDressUp();
    EXPECT_FALSE(node("nextButton")->isVisible());
    EXPECT_EQ(stateInt("hairIndex"), 1);
    EXPECT_EQ(stateInt("gloveIndex"), 0);
    EXPECT_FALSE(stateFlag("gloveChosen"));
    EXPECT_FALSE(node("gloveSprite")->isVisible());
    tapCategory("gloves");
    // Gloves completed the stage before, but the other seven categories no longer count as chosen
    // on the new screen, so one tap is not enough.
    EXPECT_FALSE(node("nextButton")->isVisible());
    EXPECT_EQ(image("gloveSprite"), "dressup_glove_01.png");
}

}  // namespace
}  // namespace dressup_test
