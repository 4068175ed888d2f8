// Choosing makeup: overlays at touch began, hair, eye lenses and earrings where a touch ends, the registry.
#include "makeup_support.h"

namespace makeup_test {
namespace {

// Follows single touches through press, move and release to see when a choice takes effect and
// what it writes. The fixture's two drag helpers separate the ways of choosing: one begins on a
// thumbnail and ends elsewhere, the other does the reverse. Tests then compare the face sprites,
// the BRIDGE_ registry values, the screen's state and the sounds since a mark. The tables use
// category numbers, which start at 1, so an index into categories() is the number minus one.
class MakeUpTouchesTest : public MakeUpTest {
protected:
    // Down on one node, then the touch wanders to a neutral point and ends there.
    void beginOnAndDragAway(const std::string& name) {
        // Both points are worked out before the press, so anything the touch sets moving cannot
        // change where it goes.
        const engine::Vec2 p = pointOn(name), away = neutralPoint();
        sim.down(p.x, p.y);
        sim.frames(1);
        sim.move(away.x, away.y);
        sim.frames(1);
        sim.up(away.x, away.y);
        sim.frames(1);
    }
    // The press lands on no control, so whatever changes afterwards comes from the release on the
    // node.
    void beginAwayAndEndOn(const std::string& name) {
        const engine::Vec2 from = neutralPoint(), to = pointOn(name);
        sim.drag(from.x, from.y, to.x, to.y, 3);
    }
    // Checks all nine, so an earlier overlay left visible fails as surely as a missing new one. A
    // shown value of 0 would demand that none is visible.
    void expectOnlyOverlay(const std::string& group, int shown) {
        for (int n = 1; n <= 9; ++n)
            EXPECT_EQ(sprite(item(group, n))->isVisible(), n == shown) << item(group, n);
    }
};

struct OverlayCase {
    int category;  // index into categories() + 1
    const char* overlays;
    // Points at the registry variable itself, so each read through it gives the current value, not
    // the one from when the table was built.
    int* registry;
    const char* choiceKey;
    int armedTool;
    const char* base;  // "" when the category has no base sprite
};

// The rows must run from category 3 to 8 without gaps, because the settle test finds a row by
// subtracting 3 from the category number.
const std::vector<OverlayCase>& overlayCases() {
    static const std::vector<OverlayCase> all = {
        {3, "eyelinerOverlays", &BRIDGE_EYELINER, "eyelinerChoice", 1, ""},
        {4, "eyeShadowOverlays", &BRIDGE_EYESHADOW, "eyeShadowChoice", 2, ""},
        {5, "eyelashOverlays", &BRIDGE_EYELESH, "eyelashChoice", 3, ""},
        {6, "eyebrowOverlays", &BRIDGE_EYEBROW, "eyebrowChoice", 4, "baseEyebrows"},
        {7, "blusherOverlays", &BRIDGE_BLUZER, "blusherChoice", 5, ""},
        {8, "lipsOverlays", &BRIDGE_LIPS, "lipsChoice", 6, "baseLips"},
    };
    return all;
}

// The checks straight after the press run without a frame in between, so the registry, the choice,
// the armed tool, the overlay and the sound must all change inside the press itself. The release
// then disarms the tool but leaves the choice in place.
TEST_F(MakeUpTouchesTest, OverlayItemsApplyTheMomentATouchBeginsOnTheirThumbnail) {
    for (const OverlayCase& o : overlayCases()) {
        const CategoryCase& c = categories()[o.category - 1];
        SCOPED_TRACE(c.title);
        openMakeUp();
        openCategory(c);
        for (int n = 1; n <= 9; ++n) EXPECT_FALSE(sprite(item(o.overlays, n))->isVisible());
        // Looks at the first character: an empty name ends at once and skips the base sprite
        // checks.
        if (*o.base) {
            EXPECT_TRUE(sprite(o.base)->isVisible());
        }

        const size_t since = mark();
        const engine::Vec2 p = pointOn(item(c.thumbs, 2)), away = neutralPoint();
        sim.down(p.x, p.y);
        EXPECT_EQ(*o.registry, 2);
        EXPECT_EQ(stateInt(o.choiceKey), 2);
        EXPECT_EQ(stateInt("armedTool"), o.armedTool);
        expectOnlyOverlay(o.overlays, 2);
        if (*o.base) {
            EXPECT_FALSE(sprite(o.base)->isVisible());
        }
        EXPECT_EQ(effectsPlayed(since), (std::vector<std::string>{"MakeUp_Items.mp3"}));
        sim.frames(1);
        sim.move(away.x, away.y);
        sim.up(away.x, away.y);
        sim.frames(1);
        EXPECT_EQ(stateInt("armedTool"), 0);
        EXPECT_EQ(*o.registry, 2);
        expectOnlyOverlay(o.overlays, 2);

        // A later choice swaps the overlay; the base sprite stays hidden for good.
        tapAndSettle("pageDownArrow");
        beginOnAndDragAway(item(c.thumbs, 5));
        EXPECT_EQ(*o.registry, 5);
        EXPECT_EQ(stateInt(o.choiceKey), 5);
        expectOnlyOverlay(o.overlays, 5);
        if (*o.base) {
            EXPECT_FALSE(sprite(o.base)->isVisible());
        }
    }
}

// The picture on the thumbnail does not decide the choice. Number 9 shows picture 02, yet its
// position in the group selects registry value 9 and overlay picture 09.
TEST_F(MakeUpTouchesTest, NinthBlusherShowsTheSecondPictureButAppliesNine) {
    openMakeUp();
    const CategoryCase& blusher = categories()[6];
    openCategory(blusher);
    tapAndSettle("pageDownArrow");
    tapAndSettle("pageDownArrow");
    EXPECT_EQ(image("blusherThumbs[9]"), "makeup_blusher_thumb_02.png");
    beginOnAndDragAway("blusherThumbs[9]");
    EXPECT_EQ(BRIDGE_BLUZER, 9);
    EXPECT_EQ(stateInt("blusherChoice"), 9);
    expectOnlyOverlay("blusherOverlays", 9);
    EXPECT_EQ(image("blusherOverlays[9]"), "makeup_blusher_09.png");
}

// Setting the registry to 0 behind the screen's back makes the repeated write visible. A tap on no
// control and a tap on the page arrow each bring back the 7, and the neutral tap does so without a
// sound.
TEST_F(MakeUpTouchesTest, EyelinerIsWrittenAgainOnEveryTouchWhileItsDeskIsOpen) {
    openMakeUp();
    openCategory(categories()[2]);
    tapAndSettle("pageDownArrow");
    tapAndSettle("pageDownArrow");
    beginOnAndDragAway("eyelinerThumbs[7]");
    ASSERT_EQ(BRIDGE_EYELINER, 7);

    ASSERT_TRUE(sim.set("BRIDGE_EYELINER", 0));
    const size_t since = mark();
    tapNeutral();
    EXPECT_EQ(BRIDGE_EYELINER, 7);
    expectOnlyOverlay("eyelinerOverlays", 7);
    EXPECT_TRUE(effectsPlayed(since).empty());

    ASSERT_TRUE(sim.set("BRIDGE_EYELINER", 0));
    tapAndSettle("pageUpArrow");
    EXPECT_EQ(BRIDGE_EYELINER, 7);
}

// The counterpart of the eyeliner case: after the registry is set to 0, a neutral tap leaves it
// there, although overlay 3 is still showing. The overlay and the registry can therefore differ
// until the next thumbnail is touched.
TEST_F(MakeUpTouchesTest, OtherOverlayCategoriesWriteOnlyOnAThumbnail) {
    openMakeUp();
    openCategory(categories()[3]);  // eye shadow
    beginOnAndDragAway("eyeShadowThumbs[3]");
    ASSERT_EQ(BRIDGE_EYESHADOW, 3);
    ASSERT_TRUE(sim.set("BRIDGE_EYESHADOW", 0));
    tapNeutral();
    EXPECT_EQ(BRIDGE_EYESHADOW, 0);
    expectOnlyOverlay("eyeShadowOverlays", 3);
}

TEST_F(MakeUpTouchesTest, PhaseArrowsAreTestedBeforeTheEyelinerIsWrittenAgain) {
    openMakeUp();
    openCategory(categories()[2]);  // eyeliner, phase 1
    beginOnAndDragAway("eyelinerThumbs[3]");
    ASSERT_EQ(BRIDGE_EYELINER, 3);

    // The forward step clears the open category before the eyeliner tests of its touch run.
    ASSERT_TRUE(sim.set("BRIDGE_EYELINER", 0));
    tapAndSettle("nextArrow");
    EXPECT_EQ(stateInt("phase"), 2);
    EXPECT_EQ(BRIDGE_EYELINER, 0);

    // Going back to phase 1 and opening the eyeliner again sets up the second half, where the open
    // category must survive the step.
    tapAndSettle("prevArrow");
    tapAndSettle("eyelinerTool");
    ASSERT_EQ(stateInt("openCategory"), 3);
    ASSERT_EQ(BRIDGE_EYELINER, 3);  // the opening touch itself writes the standing choice

    // The backward step leaves phase 1 first, so the eyeliner tests of its touch no longer run.
    ASSERT_TRUE(sim.set("BRIDGE_EYELINER", 0));
    tapAndSettle("prevArrow");
    EXPECT_EQ(stateInt("phase"), 0);
    // The category is still 3 here, so it is the phase alone that keeps the registry at 0. Testing
    // the eyeliner before the arrows would write the 3 again.
    EXPECT_EQ(stateInt("openCategory"), 3);
    EXPECT_EQ(BRIDGE_EYELINER, 0);
    expectOnlyOverlay("eyelinerOverlays", 3);
}

// The sound setting is turned off before the screen opens. Pictures, registry and overlays must
// change as usual, and the phase arrow and the category button must be silent too.
TEST_F(MakeUpTouchesTest, WithSoundOffItemsStillApplyInSilence) {
    ASSERT_TRUE(sim.set("MUSIC", 0));
    openMakeUp();
    openCategory(categories()[1]);  // eye lenses
    const size_t since = mark();
    tapNode("eyeThumbs[2]");
    EXPECT_EQ(image("eyes"), "makeup_eyes_02.png");
    EXPECT_EQ(BRIDGE_EYES, 2);
    // effects() holds the particle sparkles, two for one lens choice, while effectsPlayed() lists
    // sounds. Only the sounds depend on the setting.
    EXPECT_EQ(effects().size(), 2u);
    tapAndSettle("nextArrow");
    tapAndSettle("eyeShadowIcon");
    tapNode("eyeShadowThumbs[3]");
    EXPECT_EQ(BRIDGE_EYESHADOW, 3);
    expectOnlyOverlay("eyeShadowOverlays", 3);
    EXPECT_TRUE(effectsPlayed(since).empty());
}

struct EndCase {
    int category;
    // The one sprite whose picture is replaced; these categories have no stack of overlays to show
    // and hide.
    const char* face;
    const char* prefix;
    int* registry;
};

// Tries both halves of a touch on thumbnail 4. Pressing there and releasing elsewhere must leave
// picture 01, registry 0 and silence; pressing elsewhere and releasing there must apply 4 with one
// sound.
TEST_F(MakeUpTouchesTest, HairEyeLensesAndEarringsApplyOnlyWhereTheTouchEnds) {
    for (const EndCase& e :
         {EndCase{1, "hair", "makeup_hair_", &BRIDGE_HAIR}, EndCase{2, "eyes", "makeup_eyes_", &BRIDGE_EYES},
          EndCase{9, "earrings", "makeup_earings_", &BRIDGE_EARINGS}}) {
        const CategoryCase& c = categories()[e.category - 1];
        SCOPED_TRACE(c.title);
        openMakeUp();
        openCategory(c);
        tapAndSettle("pageDownArrow");

        // A fresh mark before each drag keeps the sounds of the two apart.
        size_t since = mark();
        beginOnAndDragAway(item(c.thumbs, 4));
        EXPECT_EQ(image(e.face), std::string(e.prefix) + "01.png");
        EXPECT_EQ(*e.registry, 0);
        EXPECT_TRUE(effectsPlayed(since).empty());

        since = mark();
        beginAwayAndEndOn(item(c.thumbs, 4));
        EXPECT_EQ(image(e.face), std::string(e.prefix) + "04.png");
        EXPECT_EQ(*e.registry, 4);
        EXPECT_EQ(effectsPlayed(since), (std::vector<std::string>{"MakeUp_Items.mp3"}));
    }
}

// Choosing lens 5 twice gives four sparkles, so repeating a choice still adds a pair and the
// earlier pair stays in the list.
TEST_F(MakeUpTouchesTest, EachEyeLensChoiceAddsAPairOfSparkles) {
    openMakeUp();
    openCategory(categories()[1]);
    tapAndSettle("pageDownArrow");
    EXPECT_TRUE(effects().empty());
    const size_t since = mark();
    beginAwayAndEndOn("eyeThumbs[5]");
    beginAwayAndEndOn("eyeThumbs[5]");
    EXPECT_EQ(BRIDGE_EYES, 5);
    EXPECT_EQ(effectsPlayed(since), (std::vector<std::string>{"MakeUp_Items.mp3", "MakeUp_Items.mp3"}));

    const auto sparkles = effects();
    ASSERT_EQ(sparkles.size(), 4u);
    // Only the newest pair carries the names; the first pair has lost them by the time the second
    // is added. The x values repeat left, right for each pair.
    const char* names[] = {"", "", "leftEyeSparkle", "rightEyeSparkle"};
    const float xs[] = {296.1993f, 468.8831f, 296.1993f, 468.8831f};
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(sparkles[i]->name(), names[i]);
        EXPECT_EQ(sparkles[i]->file(), "star_earring.plist");
        EXPECT_EQ(sparkles[i]->localZOrder(), 100);
        // Both axes use the vertical factor, unlike ordinary sprites, whose width follows kFsx.
        EXPECT_FLOAT_EQ(sparkles[i]->scaleX(), 1.7f * kFsy);
        EXPECT_FLOAT_EQ(sparkles[i]->scaleY(), 1.7f * kFsy);
        const engine::Vec2 p = toDesign(sparkles[i]->position());
        EXPECT_NEAR(p.x, xs[i], 0.01);
        EXPECT_NEAR(p.y, 547.8768f, 0.01);
    }
}

// A press on no control arms the tool of the open category, and the release disarms it and sends
// it to rest. For the brushes and the lipstick that is one action, still running after six frames
// and finished after settle(), with the tool at its rest position and rotation 0.
TEST_F(MakeUpTouchesTest, TouchEndSettlesTheArmedTool) {
    struct SettleCase {
        int category;
        const char* tool;  // "" for the eyeliner, which only has its rotation reset
        float x, y;
    };
    for (const SettleCase& s :
         {SettleCase{3, "", 0, 0}, SettleCase{4, "eyeShadowBrush", 590, 100},
          SettleCase{5, "eyelashBrush", 295, 110}, SettleCase{6, "eyebrowBrush", 515, 60},
          SettleCase{7, "blusherBrush", 310, 100}, SettleCase{8, "lipsIcon", 545, 110}}) {
        const CategoryCase& c = categories()[s.category - 1];
        SCOPED_TRACE(c.title);
        openMakeUp();
        openCategory(c);
        const engine::Vec2 p = neutralPoint();
        sim.down(p.x, p.y);
        // Category 3 is row 0 of the overlay table, hence the subtraction of 3 here against 1 for
        // categories().
        EXPECT_EQ(stateInt("armedTool"), overlayCases()[s.category - 3].armedTool);
        sim.frames(1);
        sim.up(p.x, p.y);
        EXPECT_EQ(stateInt("armedTool"), 0);
        if (*s.tool) {
            EXPECT_EQ(node(s.tool)->numberOfRunningActions(), 1);
            sim.frames(6);
            EXPECT_EQ(node(s.tool)->numberOfRunningActions(), 1);
            settle();
            EXPECT_EQ(node(s.tool)->numberOfRunningActions(), 0);
            expectAt(s.tool, s.x, s.y);
            EXPECT_FLOAT_EQ(node(s.tool)->rotation(), 0.0f);
        } else {
            // The eyeliner has nothing to wait for: right after the release no action runs and the
            // rotation is already 0.
            EXPECT_EQ(node("eyelinerTool")->numberOfRunningActions(), 0);
            EXPECT_FLOAT_EQ(node("eyelinerTool")->rotation(), 0.0f);
        }
    }
}

// Opening and arming both happen in the press, before any frame passes, so the category must be
// open by the time the same touch is tested for arming.
TEST_F(MakeUpTouchesTest, EyelinerToolArmsItselfInTheTouchThatOpensIt) {
    openMakeUp();
    goToPhase(1);
    const engine::Vec2 p = pointOn("eyelinerTool");
    sim.down(p.x, p.y);
    EXPECT_EQ(stateInt("openCategory"), 3);
    EXPECT_EQ(stateInt("armedTool"), 1);
    sim.frames(1);
    sim.up(p.x, p.y);
    EXPECT_EQ(stateInt("armedTool"), 0);
    EXPECT_FLOAT_EQ(node("eyelinerTool")->rotation(), 0.0f);
}

TEST_F(MakeUpTouchesTest, SwappedCategoriesStopAnsweringOnceAnotherOpens) {
    openMakeUp();
    openCategory(categories()[0]);  // hair
    // Kept from before the swap, since hair 1 leaves this place when the eye lenses open. The tap
    // then reaches whatever stands there now, which must be lens 1, with the hair registry still
    // at 0.
    const engine::Vec2 hairSpot = pointOn("hairThumbs[1]");
    tapAndSettle("eyeIcon");
    ASSERT_EQ(stateInt("hairPage"), 0);
    sim.tap(hairSpot.x, hairSpot.y);  // where hair 1 stood, now eye lens 1
    EXPECT_EQ(BRIDGE_HAIR, 0);
    EXPECT_EQ(BRIDGE_EYES, 1);
}

}  // namespace
}  // namespace makeup_test
