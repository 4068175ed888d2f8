// Turning the side desk's thumbnail pages with the page arrows.
#include "makeup_support.h"

namespace makeup_test {
namespace {

// Drives the page arrows and compares all nine thumbnails, both arrows' opacities and the page
// counter after each turn. A test opens a category through the shared fixture, taps an arrow,
// looks for running moves before settling, and then calls expectPage and expectArrows. The later
// tests cover the timing of a move and the cases where a phase arrow has cleared the page counter,
// so that counter and thumbnails no longer agree.
class MakeUpPagesTest : public MakeUpTest {
protected:
    // Where each of a category's thumbnails stands while `page` is shown.
    void expectPage(const CategoryCase& c, int page) {
        // Thumbnails outside the shown page are checked too, so one that failed to leave the desk
        // is reported.
        SCOPED_TRACE("page " + std::to_string(page));
        for (int n = 1; n <= 9; ++n) {
            const float rowY = n % 3 == 1 ? 700 : n % 3 == 2 ? 525 : 340;
            float x = 1200, y = rowY;
            // Integer division maps 1 to 3 onto page 1, 4 to 6 onto page 2 and 7 to 9 onto page 3;
            // for n = 4, (4 + 2) / 3 is 2. The two exceptions below concern only parked
            // thumbnails: number 1 waits at 720 instead of 700 during page 2, and lipstick 9 waits
            // at 450 until page 3 brings it in.
            if ((n + 2) / 3 == page)
                x = 710;
            else if (page == 2 && n == 1)
                y = 720;
            else if (c.number == 8 && n == 9)
                y = 450;
            expectAt(item(c.thumbs, n), x, y);
        }
    }
    void expectArrows(int up, int down) {
        EXPECT_EQ(sprite("pageUpArrow")->opacity(), up);
        EXPECT_EQ(sprite("pageDownArrow")->opacity(), down);
    }
    // Useful only straight after a touch: once settle() has run, the moves are over and this
    // returns false whether or not anything slid.
    bool anyThumbMoving(const CategoryCase& c) {
        for (int n = 1; n <= 9; ++n)
            if (node(item(c.thumbs, n))->numberOfRunningActions() > 0) return true;
        return false;
    }
};

// Goes down twice and up twice, with one extra tap at each end. Full opacity is 255 and 100 marks
// the arrow that has no further page.
TEST_F(MakeUpPagesTest, ArrowsTurnThroughThreePagesOfEveryCategoryAndStopAtTheEnds) {
    for (const CategoryCase& c : categories()) {
        SCOPED_TRACE(c.title);
        openMakeUp();
        openCategory(c);
        expectPage(c, 1);

        const size_t since = mark();
        tapAndSettle("pageDownArrow");
        EXPECT_EQ(stateInt(c.pageKey), 2);
        expectPage(c, 2);
        expectArrows(255, 255);

        tapAndSettle("pageDownArrow");
        EXPECT_EQ(stateInt(c.pageKey), 3);
        expectPage(c, 3);
        expectArrows(255, 100);

        // Past the last page nothing moves.
        tapNode("pageDownArrow");
        EXPECT_FALSE(anyThumbMoving(c));
        settle();
        EXPECT_EQ(stateInt(c.pageKey), 3);
        expectPage(c, 3);
        expectArrows(255, 100);

        tapAndSettle("pageUpArrow");
        EXPECT_EQ(stateInt(c.pageKey), 2);
        expectPage(c, 2);
        expectArrows(255, 255);

        tapAndSettle("pageUpArrow");
        EXPECT_EQ(stateInt(c.pageKey), 1);
        expectPage(c, 1);
        expectArrows(100, 255);

        tapNode("pageUpArrow");
        EXPECT_FALSE(anyThumbMoving(c));
        settle();
        EXPECT_EQ(stateInt(c.pageKey), 1);
        expectPage(c, 1);
        expectArrows(100, 255);

        // Six arrow taps give six clicks, so the two taps past the ends are heard although they
        // move nothing. The mark was taken after the category opened, which keeps the opening
        // sounds out.
        EXPECT_EQ(effectsPlayed(since), std::vector<std::string>(6, "Tap_Sound.mp3"));
        EXPECT_EQ(stateInt("openCategory"), c.number);
    }
}

// Hair 4 travels from 1200 to 710 while the touch is still held. Twelve frames make up the fifth
// of a second, so after six it is halfway, at 955.
TEST_F(MakeUpPagesTest, PageMovesTakeAFifthOfASecond) {
    openMakeUp();
    openCategory(categories()[0]);
    const engine::Vec2 p = pointOn("pageDownArrow");
    sim.down(p.x, p.y);
    sim.frames(6);
    expectAt("hairThumbs[4]", (1200 + 710) / 2.0f, 700);
    sim.frames(6);
    expectAt("hairThumbs[4]", 710, 700);
    sim.up(p.x, p.y);
}

// Both coordinates move together: halfway through, the lipstick is at x 955 and y 395, the middle
// of 450 and 340.
TEST_F(MakeUpPagesTest, LipstickNineWaitsLowerAndSlidesUpIntoTheBottomRow) {
    openMakeUp();
    openCategory(categories()[7]);
    tapAndSettle("pageDownArrow");
    expectAt("lipsThumbs[9]", 1200, 450);
    const engine::Vec2 p = pointOn("pageDownArrow");
    sim.down(p.x, p.y);
    sim.frames(6);
    expectAt("lipsThumbs[9]", (1200 + 710) / 2.0f, (450 + 340) / 2.0f);
    sim.up(p.x, p.y);
    settle();
    expectAt("lipsThumbs[9]", 710, 340);
}

TEST_F(MakeUpPagesTest, ArrowsWithNoCategoryOpenOnlyClick) {
    openMakeUp();
    openCategory(categories()[8]);  // earrings, phase 4
    tapAndSettle("pageDownArrow");
    tapAndSettle("nextArrow");  // clamped: the desk stays, nothing is open
    // With the counters cleared as well, neither arrow has a category to turn, so page 2 of the
    // earrings stays in view with both arrows at 255.
    ASSERT_EQ(stateInt("openCategory"), 0);
    for (const char* arrow : {"pageDownArrow", "pageUpArrow"}) {
        SCOPED_TRACE(arrow);
        const size_t since = mark();
        tapNode(arrow);
        EXPECT_FALSE(anyThumbMoving(categories()[8]));
        settle();
        EXPECT_EQ(effectsPlayed(since), (std::vector<std::string>{"Tap_Sound.mp3"}));
        expectArrows(255, 255);
        expectPage(categories()[8], 2);
        for (const char* key : kPageKeys) EXPECT_EQ(stateInt(key), 0) << key;
    }
}

// With the category still open but its counter at 0, page down sets the counter to 3 while
// thumbnails 1 to 3 stay on the desk. The next page up goes from 3 to 2 and does slide, bringing
// in 4 to 6.
TEST_F(MakeUpPagesTest, ClearedCounterJumpsToTheLastPageWithoutMovingThenStepsBack) {
    openMakeUp();
    const CategoryCase& hair = categories()[0];
    openCategory(hair);
    tapAndSettle("prevArrow");  // clamped at phase 0: the counter goes, the desk and openCategory stay
    ASSERT_EQ(stateInt("hairPage"), 0);
    ASSERT_EQ(stateInt("openCategory"), 1);

    tapNode("pageDownArrow");
    EXPECT_FALSE(anyThumbMoving(hair));
    settle();
    EXPECT_EQ(stateInt("hairPage"), 3);
    expectPage(hair, 1);
    expectArrows(255, 100);

    tapAndSettle("pageUpArrow");
    EXPECT_EQ(stateInt("hairPage"), 2);
    expectPage(hair, 2);
    expectArrows(255, 255);

    // The counter is back, so the thumbnails answer again.
    const engine::Vec2 from = neutralPoint(), to = pointOn("hairThumbs[5]");
    // Starts on no control and ends on the thumbnail, because hair is applied where a touch ends.
    sim.drag(from.x, from.y, to.x, to.y, 2);
    EXPECT_EQ(image("hair"), "makeup_hair_05.png");
    EXPECT_EQ(BRIDGE_HAIR, 5);
}

// From a cleared counter, page up arrives at 1, which matches the thumbnails already on the desk,
// so only the counter and the arrows need to change.
TEST_F(MakeUpPagesTest, ClearedCounterWithPageUpStaysOnTheFirstPage) {
    openMakeUp();
    const CategoryCase& eyes = categories()[1];
    openCategory(eyes);
    tapAndSettle("prevArrow");
    tapNode("pageUpArrow");
    EXPECT_FALSE(anyThumbMoving(eyes));
    settle();
    EXPECT_EQ(stateInt("eyePage"), 1);
    expectPage(eyes, 1);
    expectArrows(100, 255);
}

}  // namespace
}  // namespace makeup_test
