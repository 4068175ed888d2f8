// Turning the spa tool panel's pages with the two arrows: counters, arrow looks, sounds and where tools go.
#include "spa_support.h"

namespace spa_test {
namespace {

engine::Vec2 D(float x, float y) { return toView(x, y); }

// A member's name and the view point where it should stand, whether at rest or after leaving.
struct At {
    std::string name;
    engine::Vec2 view;
};

// Entries count from 0 while pages count from 1, so tp(2, "towel") names the towel of page 3.
std::string tp(int i, const char* field) { return "treatmentPages[" + std::to_string(i) + "]." + field; }

// Entries 1 to 3 share these places. Only the product and applier differ from page 1's, with the
// product at x 155.3753 instead of 175.3753.
std::vector<At> lotionRest(int i) {
    return {{tp(i, "product"), D(155.3753f, 90)},
            {tp(i, "applier"), D(225.2351f, 100.7142f)},
            {tp(i, "shower"), D(400, 85)},
            {tp(i, "towel"), D(595, 80)},
            {tp(i, "faceMask"), D(391.9865f, 478.0558f)}};
}
// Where a lotion page's parts end after a forward turn. The slide is not purely sideways: the
// mask's y also goes from 478.0558 to 503.9742.
std::vector<At> lotionLeftExit(int i) {
    return {{tp(i, "product"), D(-500, 90)},
            {tp(i, "applier"), D(-500, 100.7142f)},
            {tp(i, "shower"), D(-500, 85)},
            {tp(i, "towel"), D(-500, 80)},
            {tp(i, "faceMask"), D(-500, 503.9742f)}};
}
std::vector<At> join(std::vector<At> a, const std::vector<At>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
const std::vector<At> kPage5Rest = {{"tweezers", D(230, 80)}, {"pimpleRemover", D(570, 80)}};
// These heights differ from the opening layout, where the tray and slices wait at y 70 and the
// steamer at 130, so the slide in changes y as well.
const std::vector<At> kPage6Rest = {{"cucumberTray", D(230, 90)},
                                    {"cucumberSlices[0]", D(180, 105)},
                                    {"cucumberSlices[1]", D(280, 105)},
                                    {"steamer", D(565, 145)}};
// The applier rests 1500 view points below its scaled place even while its page is open.
const std::vector<At> kPage1Rest = {{tp(0, "product"), D(175.3753f, 90)},
                                    {tp(0, "applier"), {172.2351f * kScaleX, 95 * kScaleY - 1500}},
                                    {tp(0, "shower"), D(400, 85)},
                                    {tp(0, "towel"), D(595, 80)},
                                    {tp(0, "faceMask"), D(391.9865f, 478.0558f)}};

// One arrow press and what must hold after it. The counters and opacities are read at once, the
// places only after the slides.
struct Turn {
    const char* arrow;
    int page, pageIndex;
    int prevOpacity, nextOpacity;
    std::vector<At> placed;  // where things stand once the slides have ended
};

// Each row starts from the state the row before it left, so the rows work only in this order and
// from a freshly opened screen.
std::vector<Turn> forwardThenBack() {
    // Leaving to the right has no single end point: tools stop at x 1524 or 1536 depending on the
    // page, and masks at 1385. An arrow at its end of the walk drops to 100, although prevArrow
    // opens at 50.
    return {
        {"nextArrow", 2, 1, 255, 255,
         join({{tp(0, "product"), D(-500, 80)},
               {tp(0, "applier"), D(-500, 95)},
               {tp(0, "shower"), D(-500, 85)},
               {tp(0, "towel"), D(-500, 80)},
               {tp(0, "faceMask"), D(-500, 516.9709f)}},
              lotionRest(1))},
        {"nextArrow", 3, 2, 255, 255, join(lotionLeftExit(1), lotionRest(2))},
        {"nextArrow", 4, 3, 255, 255, join(lotionLeftExit(2), lotionRest(3))},
        {"nextArrow", 5, 4, 255, 255, join(lotionLeftExit(3), kPage5Rest)},
        {"nextArrow", 6, 5, 255, 100,
         join({{"tweezers", D(-500, 80)}, {"pimpleRemover", D(-500, 80)}}, kPage6Rest)},
        {"prevArrow", 5, 4, 255, 255,
         join({{"cucumberTray", D(1524, 90)},
               {"cucumberSlices[0]", D(1524, 105)},
               {"cucumberSlices[1]", D(1524, 105)},
               {"steamer", D(1524, 145)}},
              kPage5Rest)},
        {"prevArrow", 4, 3, 255, 255,
         join({{"tweezers", D(1536, 80)}, {"pimpleRemover", D(1536, 80)}}, lotionRest(3))},
        // Page 4's applier leaves to the left, its bottle, shower and towel to the right.
        {"prevArrow", 3, 2, 255, 255,
         join({{tp(3, "product"), D(1536, 90)},
               {tp(3, "applier"), D(-500, 100.7142f)},
               {tp(3, "shower"), D(1536, 85)},
               {tp(3, "towel"), D(1536, 80)},
               {tp(3, "faceMask"), D(-500, 503.9742f)}},
              lotionRest(2))},
        {"prevArrow", 2, 1, 255, 255,
         join({{tp(2, "product"), D(1524, 90)},
               {tp(2, "applier"), D(1524, 100.7142f)},
               {tp(2, "shower"), D(1524, 85)},
               {tp(2, "towel"), D(1524, 80)},
               {tp(2, "faceMask"), D(1385, 503.9742f)}},
              lotionRest(1))},
        {"prevArrow", 1, 0, 100, 255,
         join({{tp(1, "product"), D(1524, 73.6986f)},
               {tp(1, "applier"), D(1524, 100.7142f)},
               {tp(1, "shower"), D(1524, 85)},
               {tp(1, "towel"), D(1524, 80)},
               {tp(1, "faceMask"), D(1385, 503.9742f)}},
              kPage1Rest)},
    };
}

class SpaPages : public SpaTest {
protected:
    // Compares the node's own position, so it suits nodes placed directly under the layer. A
    // missing node has already failed in the lookup, and the return just avoids the null.
    void expectAt(const At& a) {
        SCOPED_TRACE(a.name);
        engine::Node* n = node(a.name);
        if (!n) return;
        EXPECT_NEAR(n->position().x, a.view.x, 1e-3);
        EXPECT_NEAR(n->position().y, a.view.y, 1e-3);
    }
};

TEST_F(SpaPages, ArrowsWalkForwardAndBackThroughAllSixPages) {
    openSpa();
    for (const Turn& t : forwardThenBack()) {
        SCOPED_TRACE(std::string(t.arrow) + " to page " + std::to_string(t.page));
        // Marked before the press so that the effects read below belong to this turn alone.
        size_t from = mark();
        pressArrow(t.arrow);
        EXPECT_EQ(stateInt("page"), t.page);
        EXPECT_EQ(stateInt("pageIndex"), t.pageIndex);
        EXPECT_EQ(opacity("prevArrow"), t.prevOpacity);
        EXPECT_EQ(opacity("nextArrow"), t.nextOpacity);
        // The whole list must match, so a second sound in the same turn fails too.
        EXPECT_EQ(effectsPlayed(from), std::vector<std::string>{"Tap_Sound.mp3"});
        // Longer than the 0.3 s slides but shorter than the arrow's 0.6 s squash, so the next
        // press can come while an arrow is still changing size.
        sim.wait(0.4);
        for (const At& a : t.placed) expectAt(a);
        // Masks are always emptied by a turn.
        for (int i = 0; i < 4; ++i) EXPECT_EQ(opacity(tp(i, "faceMask")), 0);
    }
}

TEST_F(SpaPages, PressesPastEitherEndOnlySquashTheArrow) {
    openSpa();
    size_t from = mark();
    pressArrow("prevArrow");
    EXPECT_EQ(stateInt("page"), 1);
    EXPECT_EQ(stateInt("pageIndex"), 0);
    // Still the opening value, not the 100 that a real turn back to page 1 sets: a refused press
    // leaves the looks alone.
    EXPECT_EQ(opacity("prevArrow"), 50);
    EXPECT_TRUE(effectsPlayed(from).empty());
    // The one action is the squash; the product having none shows that no slide was started.
    EXPECT_EQ(node("prevArrow")->numberOfRunningActions(), 1);
    EXPECT_EQ(node(tp(0, "product"))->numberOfRunningActions(), 0);

    turnTo(6);
    // The squash lasts 36 frames, and the press and turnTo's wait cover only 2 + 30 = 32. Without
    // this pause the old squash could be counted with the new one.
    sim.wait(0.2);  // the last press's squash has ended
    from = mark();
    pressArrow("nextArrow");
    EXPECT_EQ(stateInt("page"), 6);
    EXPECT_EQ(stateInt("pageIndex"), 5);
    EXPECT_EQ(opacity("nextArrow"), 100);
    EXPECT_TRUE(effectsPlayed(from).empty());
    EXPECT_EQ(node("nextArrow")->numberOfRunningActions(), 1);
    EXPECT_EQ(node("cucumberTray")->numberOfRunningActions(), 0);

    // The counter was clamped: one press back is page 5.
    pressArrow("prevArrow");
    EXPECT_EQ(stateInt("page"), 5);
}

TEST_F(SpaPages, TheSquashRunsSixStepsOfATenthOfASecond) {
    openSpa();
    engine::Vec2 p = centreOf("nextArrow");
    // Touches are sent without pressArrow, whose two frames would shift every reading below.
    sim.down(p.x, p.y);
    sim.up(p.x, p.y);
    // Factors on the arrow's resting scale at the end of each step. The fourth and fifth are
    // equal, so the arrow holds that shape for a tenth of a second.
    const float steps[6][2] = {{0.7f, 1}, {1, 0.7f}, {0.7f, 1}, {1, 0.7f}, {1, 0.7f}, {1, 1}};
    engine::Node* arrow = node("nextArrow");
    for (auto& s : steps) {
        // Six frames at 60 a second are one step, so each reading falls on a step's end.
        sim.frames(6);
        EXPECT_NEAR(arrow->scaleX(), s[0] * kScaleX, 0.01);
        EXPECT_NEAR(arrow->scaleY(), s[1] * kScaleY, 0.01);
    }
    sim.frames(2);
    EXPECT_EQ(arrow->numberOfRunningActions(), 0);
}

TEST_F(SpaPages, ToolsSlideInAStraightLineOverThreeTenths) {
    openSpa();
    engine::Vec2 p = centreOf("nextArrow");
    sim.down(p.x, p.y);
    sim.up(p.x, p.y);
    // Nine frames are 0.15 s, half of the slide, so a straight even move stands at the midpoint:
    // (1524 + 155.3753) / 2 = 839.69 in x before scaling.
    sim.frames(9);
    engine::Node* bottle = node(tp(1, "product"));
    EXPECT_NEAR(bottle->position().x, (1524 + 155.3753f) / 2 * kScaleX, 0.5);
    EXPECT_NEAR(bottle->position().y, (73.6986f + 90) / 2 * kScaleY, 0.5);
    // Nine more make the full 18 frames, when the bottle must have arrived with its action
    // finished.
    sim.frames(9);
    expectAt({tp(1, "product"), D(155.3753f, 90)});
    EXPECT_EQ(bottle->numberOfRunningActions(), 0);
}

TEST_F(SpaPages, PageFoursApplierComesBackFromTheLeft) {
    openSpa();
    turnTo(4);
    pressArrow("prevArrow");
    sim.wait(0.4);
    // The turn back leaves the applier on the left while its bottle goes right, which sets up the
    // opposite starting sides checked below.
    expectAt({tp(3, "applier"), D(-500, 100.7142f)});
    engine::Vec2 p = centreOf("nextArrow");
    sim.down(p.x, p.y);
    sim.up(p.x, p.y);
    sim.frames(9);
    // Half way from the left is (-500 + 225.2351) / 2 = -137.38 in design units. Coming from the
    // right it would still be at a positive x.
    EXPECT_NEAR(node(tp(3, "applier"))->position().x, (-500 + 225.2351f) / 2 * kScaleX, 0.5);
    // The bottle only has to lie between its right-hand exit and its rest, which proves the side
    // it comes from.
    EXPECT_LT(node(tp(3, "product"))->position().x, 1536 * kScaleX);
    EXPECT_GT(node(tp(3, "product"))->position().x, 155.3753f * kScaleX);
}

// A turn empties the masks on the face but keeps every completed step and the wet drops.
TEST_F(SpaPages, ATurnLosesTheMaskOnTheFaceButKeepsTheRest) {
    openSpa();
    const std::string mask = tp(0, "faceMask");
    engine::Vec2 tray = centreOf(tp(0, "product"));
    // A point on the mask but clear of both arrows, so that the drags cannot meet an arrow.
    engine::Vec2 face = pointIn({mask}, {"nextArrow", "prevArrow"});
    sim.down(tray.x, tray.y);
    // Every move goes to the same point: the number of moves fills the mask, not the distance
    // covered.
    for (int i = 0; i < 86; ++i) sim.move(face.x, face.y);
    sim.up(face.x, face.y);
    sim.frames(1);
    // Assertions, because the rest of the test means nothing unless the mask was completed first.
    ASSERT_TRUE(stateFlag(page(0, "maskDone")));
    ASSERT_EQ(opacity(mask), 255);

    // Rinse a little so the drops are wet.
    sim.wait(0.5);
    engine::Vec2 shower = centreOf(tp(0, "shower"));
    sim.down(shower.x, shower.y);
    // Five moves take the drops from 0 to 15 and the mask from 255 to 240, which is 3 a move each
    // way.
    for (int i = 0; i < 5; ++i) sim.move(face.x, face.y);
    sim.up(face.x, face.y);
    sim.wait(0.5);
    ASSERT_EQ(opacity("waterDrops[0]"), 15);
    ASSERT_EQ(opacity(mask), 240);

    pressArrow("nextArrow");
    sim.wait(0.4);
    pressArrow("prevArrow");
    sim.wait(0.4);
    EXPECT_EQ(opacity(mask), 0);
    expectAt({mask, D(391.9865f, 478.0558f)});
    // The completed step is remembered apart from the mask's opacity, so it survives although the
    // mask is now empty.
    EXPECT_TRUE(stateFlag(page(0, "maskDone")));
    for (int i = 0; i < 10; ++i) EXPECT_EQ(opacity("waterDrops[" + std::to_string(i) + "]"), 15);
    EXPECT_EQ(opacity("dirtyFace"), 255);
    // The shower water was parked by the release and a turn does not move it.
    expectAt({tp(0, "showerWater"), {2000, 2000}});
}

TEST_F(SpaPages, SlicesRideWithTheTrayUntilTheyHaveBeenUsed) {
    openSpa();
    turnTo(6);
    pressArrow("prevArrow");
    sim.wait(0.4);
    expectAt({"cucumberSlices[0]", D(1524, 105)});
    // An unused slice keeps its full size through a turn, in contrast to the zero scale expected
    // after use.
    EXPECT_FLOAT_EQ(node("cucumberSlices[0]")->scaleX(), kScaleX);
    pressArrow("nextArrow");
    sim.wait(0.4);
    expectAt({"cucumberSlices[1]", D(280, 105)});
    EXPECT_FLOAT_EQ(node("cucumberSlices[1]")->scaleY(), kScaleY);

    // Lay both slices on their eyes and let them be taken off.
    for (int i = 0; i < 2; ++i) {
        const std::string slice = "cucumberSlices[" + std::to_string(i) + "]";
        // The point must avoid the other slice and the steamer, or the touch could pick up the
        // wrong tool.
        engine::Vec2 from = pointIn({slice}, {i == 0 ? "cucumberSlices[1]" : "cucumberSlices[0]", "steamer"});
        engine::Vec2 eye = centreOf("eyeTargets[" + std::to_string(i) + "]");
        sim.down(from.x, from.y);
        sim.move(eye.x, eye.y);
        sim.up(eye.x, eye.y);
        sim.frames(1);
    }
    // The flag is expected only after this wait, so turning earlier would test slices that do not
    // yet count as used.
    sim.wait(3.1);
    ASSERT_TRUE(stateFlag("cucumbersDone"));

    pressArrow("prevArrow");
    for (const char* s : {"cucumberSlices[0]", "cucumberSlices[1]"}) {
        // Read straight after the press, before the slide ends: used slices must already be at
        // zero scale when they leave.
        EXPECT_EQ(node(s)->scaleX(), 0) << s;
        EXPECT_EQ(node(s)->scaleY(), 0) << s;
    }
    sim.wait(0.4);
    pressArrow("nextArrow");
    sim.wait(0.4);
    for (const char* s : {"cucumberSlices[0]", "cucumberSlices[1]"}) {
        EXPECT_EQ(node(s)->scaleX(), 0) << s;
        EXPECT_EQ(node(s)->boundingBox().size.width, 0) << s;
    }
    // The slice still travels to its resting place; only its zero scale keeps it from showing.
    expectAt({"cucumberSlices[0]", D(180, 105)});
}

}  // namespace
}  // namespace spa_test
