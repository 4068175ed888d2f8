// The tool panel's phase steps, their clamps, and opening a category onto the side desk.
#include <map>

#include "game/screens/MakeUpScene.h"
#include "makeup_support.h"

namespace makeup_test {
namespace {

// Presses the tool panel's controls through the simulator and checks where icons, side desk and
// thumbnails end up, along with the state numbers, arrow opacities and sounds. Each test builds
// the screen with openMakeUp, then goes to the phase or category it needs. Where sounds matter it
// takes a mark before the action, so that effectsPlayed reports the later ones alone. Positions
// are compared once the screen has settled, or after a counted number of frames where the motion
// itself is tested. In the step tables a row starts from where the row before it left the screen.
struct Place {
    const char* name;
    float x, y;
    bool viewX = false;  // x is in view points
};

const std::vector<std::string> kThumbGroups = {"hairThumbs",     "earringThumbs",   "eyeThumbs",
                                               "eyelinerThumbs", "eyeShadowThumbs", "eyelashThumbs",
                                               "eyebrowThumbs",  "blusherThumbs",   "lipsThumbs"};

class MakeUpDeskTest : public MakeUpTest {
protected:
    void expectPlaces(const std::vector<Place>& places) {
        for (const Place& p : places) {
            if (p.viewX)
                expectAtViewX(p.name, p.x, p.y);
            else
                expectAt(p.name, p.x, p.y);
        }
    }
    // Places after a slide has put the desk away: x 1200 is right of the 768 wide design frame. A
    // freshly built screen fails this check, because its desk waits at y 531.8835 and its down
    // arrow at 255 until something moves them.
    void expectDeskOut() {
        expectAt("sideDesk", 1200, 522);
        expectAt("pageUpArrow", 1200, 808);
        expectAt("pageDownArrow", 1200, 250);
    }
    // The arrows change height as well as x on the way in, the upper one from 808 to about 830 and
    // the lower one from 250 to about 212, so both coordinates must be checked.
    void expectDeskIn() {
        expectAt("sideDesk", 680.4644f, 522);
        expectAt("pageUpArrow", 709.4650f, 830.4769f);
        expectAt("pageDownArrow", 709.4650f, 212.4920f);
    }
    // Categories count from 1 and kPageKeys from 0, hence k - 1. One category may have a page
    // while the other eight must read 0: expectCounters(3, 1) wants 1 in kPageKeys[2] alone.
    // Category 0 matches no k, so expectCounters(0, 0) asks for nine zeros.
    void expectCounters(int category, int value) {
        for (int k = 1; k <= 9; ++k) EXPECT_EQ(stateInt(kPageKeys[k - 1]), k == category ? value : 0) << k;
    }
};

TEST_F(MakeUpDeskTest, ForwardStepsSlideEachGroupOutLeftAndTheNextIn) {
    struct Step {
        int phase;
        std::vector<Place> places;
        int prevOpacity, nextOpacity;
    };
    // Each row lists the group that leaves, with negative x, and the group that arrives at its
    // resting place. The last row gives the leaving group in view points: blusherIcon rests at
    // 227, so it must stop 1000 view points left of that, at 227 * kFsx - 1000.
    const std::vector<Step> steps = {
        {1,
         {{"hairIcon", -780, 80},
          {"eyeIcon", -480, 75},
          {"eyelinerTool", 265, 80},
          {"eyeShadowIcon", 500, 100},
          {"eyeShadowBrush", 590, 100}},
         255,
         255},
        {2,
         {{"eyelinerTool", -721, 150},
          {"eyeShadowIcon", -510, 125},
          {"eyeShadowBrush", -405, 135},
          {"eyelashIcon", 215, 115},
          {"eyelashBrush", 295, 110},
          {"eyebrowBrush", 515, 60}},
         255,
         255},
        {3,
         {{"eyelashIcon", -810, 140},
          {"eyelashBrush", -705, 145},
          {"eyebrowBrush", -455, 135},
          {"blusherIcon", 227, 120},
          {"blusherBrush", 310, 100},
          {"lipsIcon", 545, 110}},
         255,
         255},
        {4,
         {{"blusherIcon", 227 * kFsx - 1000, 80, true},
          {"blusherBrush", 310 * kFsx - 1000, 100, true},
          {"lipsIcon", 545 * kFsx - 1000, 125, true},
          {"earringIcon", 384, 120}},
         255,
         100},
    };
    openMakeUp();
    for (const Step& s : steps) {
        SCOPED_TRACE("to phase " + std::to_string(s.phase));
        // Marked anew for every step, so the sounds of earlier steps don't count towards this one.
        const size_t since = mark();
        tapAndSettle("nextArrow");
        EXPECT_EQ(stateInt("phase"), s.phase);
        expectPlaces(s.places);
        expectDeskOut();
        EXPECT_EQ(sprite("prevArrow")->opacity(), s.prevOpacity);
        // The next arrow dims to 100 on reaching phase 4, the last one, and stays at 255 before
        // that.
        EXPECT_EQ(sprite("nextArrow")->opacity(), s.nextOpacity);
        EXPECT_EQ(effectsPlayed(since), (std::vector<std::string>{"Tap_Sound.mp3", "Slide.mp3"}));
    }
}

TEST_F(MakeUpDeskTest, BackwardStepsBringEachGroupBackFromTheRight) {
    struct Step {
        int phase;
        std::vector<Place> places;
        int nextOpacity, prevOpacity;
    };
    // Arriving groups must return to the same resting places as on the way forward, while leaving
    // ones now go off to the right. Only the earrings leave by a distance in view points, 1000
    // from their rest at 384.
    const std::vector<Step> steps = {
        {3,
         {{"blusherIcon", 227, 120},
          {"blusherBrush", 310, 100},
          {"lipsIcon", 545, 110},
          {"earringIcon", 384 * kFsx + 1000, 148, true}},
         255,
         255},
        {2,
         {{"eyelashIcon", 215, 115},
          {"eyelashBrush", 295, 110},
          {"eyebrowBrush", 515, 60},
          {"blusherIcon", 1200, 75},
          {"blusherBrush", 1200, 85},
          {"lipsIcon", 1200, 125}},
         255,
         255},
        {1,
         {{"eyelinerTool", 265, 80},
          {"eyeShadowIcon", 500, 100},
          {"eyeShadowBrush", 590, 100},
          {"eyelashIcon", 1200, 140},
          {"eyelashBrush", 1200, 145},
          {"eyebrowBrush", 1200, 135}},
         255,
         255},
        {0,
         {{"hairIcon", 250, 80},
          {"eyeIcon", 540, 80},
          {"eyelinerTool", 1200, 150},
          {"eyeShadowIcon", 1200, 125},
          {"eyeShadowBrush", 1200, 135}},
         255,
         100},
    };
    openMakeUp();
    // Phase 4 is the far end, so the four rows walk the whole panel back to phase 0.
    goToPhase(4);
    for (const Step& s : steps) {
        SCOPED_TRACE("back to phase " + std::to_string(s.phase));
        const size_t since = mark();
        tapAndSettle("prevArrow");
        EXPECT_EQ(stateInt("phase"), s.phase);
        expectPlaces(s.places);
        expectDeskOut();
        EXPECT_EQ(sprite("nextArrow")->opacity(), s.nextOpacity);
        EXPECT_EQ(sprite("prevArrow")->opacity(), s.prevOpacity);
        EXPECT_EQ(effectsPlayed(since), (std::vector<std::string>{"Tap_Sound.mp3", "Slide.mp3"}));
    }
}

TEST_F(MakeUpDeskTest, PhaseSlidesTakeATenthOfASecondWithoutEasing) {
    openMakeUp();
    engine::Vec2 p = pointOn("nextArrow");
    // The finger stays down until both positions are checked, which shows that the slide starts on
    // the press and doesn't wait for the release.
    sim.down(p.x, p.y);
    sim.frames(3);
    // Three of the six frames are half of the tenth of a second, so steady motion from 250 to -780
    // has reached the middle, -265. A move that only eased in or only eased out would be
    // elsewhere.
    expectAt("hairIcon", (250 - 780) / 2.0f, 80);
    sim.frames(3);
    expectAt("hairIcon", -780, 80);
    sim.up(p.x, p.y);
}

TEST_F(MakeUpDeskTest, TouchedPhaseArrowSquashesForSixTenths) {
    openMakeUp();
    engine::Node* arrow = node("nextArrow");
    engine::Vec2 p = pointOn("nextArrow");
    sim.down(p.x, p.y);
    std::vector<std::pair<float, float>> seen;  // scales after each tenth of a second
    for (int tenth = 1; tenth <= 6; ++tenth) {
        sim.frames(6);
        seen.push_back({arrow->scaleX(), arrow->scaleY()});
    }
    sim.up(p.x, p.y);
    // The squash factors multiply the arrow's resting scale, kFsx by kFsy, and touch one axis at a
    // time. The fourth and fifth samples are the same, so y is still squashed at half a second and
    // only the last tenth brings the full size back.
    const std::vector<std::pair<float, float>> want = {{0.7f * kFsx, kFsy}, {kFsx, 0.7f * kFsy},
                                                       {0.7f * kFsx, kFsy}, {kFsx, 0.7f * kFsy},
                                                       {kFsx, 0.7f * kFsy}, {kFsx, kFsy}};
    ASSERT_EQ(seen.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_NEAR(seen[i].first, want[i].first, 1e-5) << i;
        EXPECT_NEAR(seen[i].second, want[i].second, 1e-5) << i;
    }
    // The full scale is reached on the sixth sample; one more frame is given before the arrow must
    // have no action left.
    sim.frames(1);
    EXPECT_EQ(arrow->numberOfRunningActions(), 0);
}

// A refused step is not without effect: the open category and its page counter are cleared,
// although the desk and its thumbnails stay in view. Stepping back at the first phase differs, as
// it keeps the category number.
TEST_F(MakeUpDeskTest, ForwardStepAtTheLastPhaseStaysAndForgetsTheOpenDesk) {
    openMakeUp();
    openCategory(categories()[8]);  // earrings, phase 4
    const size_t since = mark();
    engine::Vec2 p = pointOn("nextArrow");
    sim.down(p.x, p.y);
    // The arrow still plays its squash when there is no further phase; only the slide and its
    // sound are left out.
    EXPECT_GT(node("nextArrow")->numberOfRunningActions(), 0);
    sim.frames(1);
    sim.up(p.x, p.y);
    settle();
    EXPECT_EQ(stateInt("phase"), 4);
    EXPECT_EQ(stateInt("openCategory"), 0);
    expectCounters(0, 0);
    EXPECT_EQ(effectsPlayed(since), (std::vector<std::string>{"Tap_Sound.mp3"}));
    expectDeskIn();
    expectAt("earringThumbs[1]", 710, 700);
    EXPECT_EQ(sprite("nextArrow")->opacity(), 100);
    expectAt("earringIcon", 384, 120);

    // The thumbnails still on the desk no longer answer.
    const engine::Vec2 from = neutralPoint(), to = pointOn("earringThumbs[2]");
    // The drag ends on the second thumbnail. Picture 01 and a registry value of 0 show that it
    // chose nothing, even though the thumbnail lies under the finger.
    sim.drag(from.x, from.y, to.x, to.y, 2);
    EXPECT_EQ(image("earrings"), "makeup_earings_01.png");
    EXPECT_EQ(BRIDGE_EARINGS, 0);
}

// Only the touch handler opens desks, always with a number from the category table; a number outside it
// (a slip in a new control's wiring) must change nothing rather than read past the table.
TEST_F(MakeUpDeskTest, ACategoryNumberOutsideTheTableOpensNothing) {
    openMakeUp();
    // The method is called directly because touches can't produce these numbers. The cast gives
    // null for another screen class, which the assertion catches before the pointer is used.
    auto* screen = dynamic_cast<MakeUpScene*>(sim.screen());
    ASSERT_NE(screen, nullptr);
    const size_t since = mark();
    // The valid numbers are 1 to 9, so 0 and 10 are the nearest misses on either side, and -1 and
    // 1000 lie further out.
    for (int k : {-1, 0, 10, 1000}) screen->openCategoryDesk(k);
    settle();
    EXPECT_EQ(stateInt("openCategory"), 0);
    expectCounters(0, 0);
    EXPECT_TRUE(effectsPlayed(since).empty());
    // The desk has not moved from where the screen built it.
    expectAt("sideDesk", 1200, 531.8835f);
    // A desk that had been slid away again would have its down arrow at 250. Finding 255 therefore
    // rules out any desk move, including one that ends off the frame.
    expectAt("pageDownArrow", 1200, 255);
}

TEST_F(MakeUpDeskTest, BackwardStepAtTheFirstPhaseStaysAndKeepsTheOpenCategory) {
    openMakeUp();
    openCategory(categories()[0]);  // hair
    const size_t since = mark();
    tapAndSettle("prevArrow");
    EXPECT_EQ(stateInt("phase"), 0);
    EXPECT_EQ(stateInt("openCategory"), 1);
    // Opening hair had set its page counter to 1; the refused step back clears it while
    // openCategory stays 1. The two can thus disagree, and code that reads one must not infer the
    // other.
    expectCounters(0, 0);
    EXPECT_EQ(effectsPlayed(since), (std::vector<std::string>{"Tap_Sound.mp3"}));
    expectDeskIn();
    expectAt("hairThumbs[1]", 710, 700);
    expectAt("hairIcon", 250, 80);
    // Refused at phase 0, the arrow reads 50, whereas arriving at phase 0 by a step back leaves it
    // at 100. The two dimmed values are distinct and must not be merged.
    EXPECT_EQ(sprite("prevArrow")->opacity(), 50);
    EXPECT_EQ(sprite("nextArrow")->opacity(), 255);

    const engine::Vec2 from = neutralPoint(), to = pointOn("hairThumbs[2]");
    sim.drag(from.x, from.y, to.x, to.y, 2);
    // Despite the kept category number, the drag onto the second thumbnail changes neither the
    // picture nor the registry.
    EXPECT_EQ(image("hair"), "makeup_hair_01.png");
    EXPECT_EQ(BRIDGE_HAIR, 0);
}

TEST_F(MakeUpDeskTest, StepBackFromEyelinerKeepsItsNumberButNoThumbnailAnswers) {
    openMakeUp();
    openCategory(categories()[2]);  // eyeliner
    tapAndSettle("prevArrow");
    EXPECT_EQ(stateInt("phase"), 0);
    // The number still names the eyeliner, a phase 1 category, while the panel is at phase 0 and
    // the desk is away. An open category number is no proof that its desk is showing.
    EXPECT_EQ(stateInt("openCategory"), 3);
    expectDeskOut();
    expectAt("eyelinerThumbs[1]", 1200, 700);
    tapNeutral();
    EXPECT_EQ(stateInt("eyelinerChoice"), 0);
    EXPECT_EQ(stateInt("armedTool"), 0);
}

// What each category's button moves besides its own page: the neighbours it clears from the desk.
const std::map<int, std::vector<std::string>> kCleared = {
    {1, {"eyeThumbs"}},
    {2, {"hairThumbs"}},
    {3, {"eyeShadowThumbs"}},
    {4, {"eyelinerThumbs"}},
    {5, {"eyebrowThumbs"}},
    {6, {"eyelashThumbs"}},
    {7, {"eyelashThumbs", "eyebrowThumbs", "lipsThumbs"}},
    {8, {"blusherThumbs"}},
    {9, {}},
};

TEST_F(MakeUpDeskTest, OpeningACategoryBouncesItsButtonAndBringsPageOneOnTheDesk) {
    for (const CategoryCase& c : categories()) {
        SCOPED_TRACE(c.title);
        openMakeUp();
        goToPhase(c.phase);
        const size_t since = mark();
        const engine::Vec2 p = pointOn(c.button);
        sim.down(p.x, p.y);

        // Exactly this page and the cleared neighbours start moving.
        std::vector<std::string> moving;
        // Looked at right after the press, before any frame runs, so short moves can't have ended
        // yet. The first thumbnail stands for its whole group.
        for (const std::string& group : kThumbGroups)
            if (node(item(group, 1))->numberOfRunningActions() > 0) moving.push_back(group);
        std::vector<std::string> want = kCleared.at(c.number);
        want.push_back(c.thumbs);
        // The two lists are built in different orders, so both are sorted and the comparison is
        // about which groups move, not when.
        std::sort(want.begin(), want.end());
        std::sort(moving.begin(), moving.end());
        EXPECT_EQ(moving, want);

        sim.frames(6);
        // Six frames in, the main button is at the top of its bounce, 10 above its rest. It is
        // named apart from the touched button because the two need not be the same node.
        expectAt(c.mainButton, c.restX, c.restY + 10);
        sim.up(p.x, p.y);
        settle();
        expectAt(c.mainButton, c.restX, c.restY);

        EXPECT_EQ(stateInt("openCategory"), c.number);
        expectCounters(c.number, 1);
        expectDeskIn();
        EXPECT_EQ(sprite("pageUpArrow")->opacity(), 100);
        EXPECT_EQ(sprite("pageDownArrow")->opacity(), 255);
        for (int n = 1; n <= 9; ++n) {
            // Three rows to a page, chosen by n % 3: thumbnail 5 gives 2 and so y 525, but it
            // belongs to page two and waits at x 1200. The ninth of category 8 is the exception,
            // waiting at 450 instead of 340.
            const float rowY = n % 3 == 1 ? 700 : n % 3 == 2 ? 525 : 340;
            if (n <= 3)
                expectAt(item(c.thumbs, n), 710, rowY);
            else if (c.number == 8 && n == 9)
                expectAt(item(c.thumbs, n), 1200, 450);
            else
                expectAt(item(c.thumbs, n), 1200, rowY);
        }
        for (const std::string& group : kCleared.at(c.number)) {
            // Cleared pages rest at other heights than waiting ones: 700, 585 and 450 by row, with
            // 720 as the top row for hair. Thumbnail 6 of a cleared group gives n % 3 of 0 and so
            // 450.
            const float top = group == "hairThumbs" ? 720 : 700;
            for (int n = 1; n <= 9; ++n)
                expectAt(item(group, n), 1200, n % 3 == 1 ? top : n % 3 == 2 ? 585 : 450);
        }
        EXPECT_EQ(effectsPlayed(since), (std::vector<std::string>{"Tap_Sound.mp3", "Slide.mp3"}));
    }
}

TEST_F(MakeUpDeskTest, BrushesOpenTheirCategoryAndBounceTheIcon) {
    struct BrushCase {
        int category;
        int phase;
        const char* brush;
        const char* icon;
        float iconX, iconY;
    };
    for (const BrushCase& b : {BrushCase{4, 1, "eyeShadowBrush", "eyeShadowIcon", 500, 100},
                               BrushCase{5, 2, "eyelashBrush", "eyelashIcon", 215, 115},
                               BrushCase{7, 3, "blusherBrush", "blusherIcon", 227, 120}}) {
        SCOPED_TRACE(b.brush);
        openMakeUp();
        goToPhase(b.phase);
        const engine::Vec2 p = pointOn(b.brush);
        sim.down(p.x, p.y);
        EXPECT_EQ(stateInt("openCategory"), b.category);
        // The brush itself must stay still: the press opens the category at once, and the bounce
        // goes to the icon beside it.
        EXPECT_EQ(node(b.brush)->numberOfRunningActions(), 0);
        sim.frames(6);
        expectAt(b.icon, b.iconX, b.iconY + 10);
        sim.up(p.x, p.y);
        settle();
        expectAt(b.icon, b.iconX, b.iconY);
    }
}

TEST_F(MakeUpDeskTest, TouchingAnOpenCategoryAgainReplaysTheDeskAndPageOne) {
    openMakeUp();
    openCategory(categories()[0]);
    tapAndSettle("pageDownArrow");
    EXPECT_EQ(stateInt("hairPage"), 2);
    const size_t since = mark();
    tapAndSettle("hairIcon");
    EXPECT_EQ(stateInt("hairPage"), 1);
    expectAt("hairThumbs[1]", 710, 700);
    // Thumbnail 4 heads page two, which was on the desk before this press, so it must have been
    // sent back off the frame.
    expectAt("hairThumbs[4]", 1200, 700);
    EXPECT_EQ(sprite("pageUpArrow")->opacity(), 100);
    EXPECT_EQ(effectsPlayed(since), (std::vector<std::string>{"Tap_Sound.mp3", "Slide.mp3"}));
}

TEST_F(MakeUpDeskTest, WithSoundOffTheDeskMovesSilently) {
    // Set before the screen is opened; this one setting silences the tap and slide effects too.
    ASSERT_TRUE(sim.set("MUSIC", 0));
    openMakeUp();
    const size_t since = mark();
    tapAndSettle("hairIcon");
    tapAndSettle("nextArrow");
    // Proves that the taps landed, since an empty sound list would also result from taps that
    // missed.
    EXPECT_EQ(stateInt("phase"), 1);
    EXPECT_TRUE(effectsPlayed(since).empty());
}

}  // namespace
}  // namespace makeup_test
