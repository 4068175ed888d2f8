// The spa screen as it stands when it opens: every member's picture, place, order and look, and its state.
#include <algorithm>
#include <map>

#include "spa_support.h"

namespace spa_test {
namespace {

// Factors from design lengths to view lengths. A node shown at its picture's ordinary size is
// expected to carry exactly these two as its scale.
constexpr float FX = kScaleX;
constexpr float FY = kScaleY;

// One row for each member. The first test compares every field with the live node, and the second
// sorts the same rows by z, so a row's place in the list is data too.
struct Expected {
    std::string name;
    const char* image;  // image file of a sprite, property list of a particle effect
    engine::Vec2 at;    // view points
    int z;
    bool visible;
    int opacity;
    // The node's final scale, view factor included: 0.6f * FX means 0.6 of the design size, while
    // the steam's 1, 1 takes no view factor at all.
    float scaleX, scaleY;
};

// D scales design-frame numbers to view points. U below passes view points through untouched, as
// for the water parked at 2000, 2000, so swapping the two would move the expected place.
engine::Vec2 D(float x, float y) { return toView(x, y); }
engine::Vec2 U(float x, float y) { return {x, y}; }
// Fills in the ordinary scale of FX by FY. A member with another scale, such as the pimple remover
// at 1.2, has to be written as a full row.
Expected S(std::string name, const char* image, engine::Vec2 at, int z, bool visible = true,
           int opacity = 255) {
    return {std::move(name), image, at, z, visible, opacity, FX, FY};
}

// In creation order.
std::vector<Expected> expectedLayout() {
    // Page 1's applier is given in view points because its 1500 is subtracted after scaling;
    // passed through D, the 1500 would be scaled as well.
    std::vector<Expected> e = {
        S("background", "spasection_bg.png", D(384, 512), 0),
        S("body", "spasection_body.png", D(397.9767f, 409.1689f), 0),
        S("lips", "spasection_lips.png", D(393.9832f, 349.2673f), 0),
        S("headTowel", "spasection_head towel.png", D(376.0127f, 671.7376f), 9),
        S("openEyes", "spasection_eyes_041.png", D(389.0249f, 536.8544f), 5),
        S("closedEyes", "spasection_close-eyes.png", D(383.9996f, 542.9492f), 5, false),
        S("dirtyFace", "spasection_dirty-face.png", D(389.9975f, 499.0325f), 9),
        S("eyebrow", "spasection_eyebrow.png", D(379.0832f, 581.8084f), 8),
        S("eyebrowHairs[0]", "cut_1.png", D(335.0799f, 585.8787f), 10),
        S("eyebrowHairs[1]", "cut_3.png", D(311.1193f, 582.8836f), 10),
        S("eyebrowHairs[2]", "cut_1.png", D(287.1587f, 612.8344f), 10),
        S("eyebrowHairs[3]", "cut_3.png", D(265.1947f, 597.859f), 10),
        S("eyebrowHairs[4]", "cut_4.png", D(453.8848f, 566.9099f), 10),
        S("eyebrowHairs[5]", "cut_1.png", D(457.8783f, 600.8541f), 10),
        S("eyebrowHairs[6]", "cut_4.png", D(501.8061f, 598.8574f), 10),
        S("eyebrowHairs[7]", "cut_1.png", D(520.7749f, 614.8311f), 10),
        S("treatmentPages[0].faceMask", "spasection_shop_mask.png", D(391.9865f, 478.0558f), 100, true, 0),
        S("treatmentPages[1].faceMask", "spasection_lotion_mask.png", D(391.9865f, 478.0558f), 0, true, 0),
        S("treatmentPages[2].faceMask", "spasection_lostion-2_mask.png", D(391.9865f, 478.0558f), 0, true, 0),
        S("treatmentPages[3].faceMask", "spasection_lotion-3_mask.png", D(391.9865f, 478.0558f), 0, true, 0),
        S("toolPanel", "spasection_toolpanel.png", D(383, 80.7084f), 10),
        S("treatmentPages[0].product", "shop_tray.png", D(175.3753f, 90), 10),
        S("treatmentPages[0].applier", "soap.png", {172.2351f * FX, 95 * FY - 1500}, 10, false),
        {"treatmentPages[0].showerWater", "water_Shower.plist", U(2000, 2000), 10, true, 255, 0.6f * FX,
         0.6f * FX},
        S("treatmentPages[0].shower", "spasection_shower.png", D(400, 85), 10),
        S("showerInHand", "spasection_shower_back.png", D(400, 90), 10, false),
        S("treatmentPages[0].towel", "spasection_towel.png", D(595, 80), 10),
        S("treatmentPages[0].towelInHand", "spasection_towel-1.png", D(2000, 2000), 10),
        S("nextArrow", "next_btn.png", D(714, 235), 1000),
        S("prevArrow", "prev_btn.png", D(55, 235), 1000, true, 50),
    };
    // The file names follow no single pattern (lotion-2 but lotion_3), so they are listed rather
    // than built. Entry i - 1 belongs to treatmentPages[i].
    const char* bottles[] = {"spasection_lotion.png", "spasection_lotion-2.png", "spasection_lotion_3.png"};
    const char* appliers[] = {"spasection_lotion_aaply.png", "spasection_lotion-2_applier.png",
                              "spasection_lotion-3_applier.png"};
    // These pages' tools wait at x 1524 until a turn slides them in. Their face masks are created
    // before the tool panel, so their rows already stand in the list above.
    for (int i = 1; i < 4; ++i) {
        auto f = [&](const char* field) { return "treatmentPages[" + std::to_string(i) + "]." + field; };
        e.push_back(S(f("product"), bottles[i - 1], D(1524, 73.6986f), 10));
        e.push_back(S(f("applier"), appliers[i - 1], D(1524, 100.7142f), 10));
        e.push_back(
            {f("showerWater"), "water_Shower.plist", U(2000, 2000), 10, true, 255, 0.6f * FX, 0.6f * FX});
        e.push_back(S(f("shower"), "spasection_shower.png", D(1524, 90), 10));
        // No showerInHand row comes before the towel as it does for page 1, because the whole
        // screen has just one.
        e.push_back(S(f("towel"), "spasection_towel.png", D(1524, 80), 10));
        e.push_back(S(f("towelInHand"), "spasection_towel-1.png", D(2000, 2000), 10));
    }
    // The tips and eye targets have z -1, below the background's 0, so they are drawn before it
    // although they count as visible.
    std::vector<Expected> rest = {
        S("tweezers", "spasection_twizzer_open.png", D(1524, 80), 10),
        {"pimpleRemover", "pimple_remover_on_desk.png", D(1524, 80), 10, true, 255, 1.2f * FX, 1.2f * FY},
        S("cucumberTray", "cuke_tray.png", D(1524, 70), 10),
        S("cucumberSlices[0]", "spa_cuke.png", D(1524, 70), 10),
        S("cucumberSlices[1]", "spa_cuke.png", D(1524, 70), 10),
        S("steamer", "steamer.png", D(1524, 130), 10),
        {"steam", "Smoke.plist", D(562.6813f, 250), 50, false, 255, 1, 1},
        S("slicesOnEyes[0]", "cukeTake.png", D(291.1521f, 527.9932f), 10, false),
        S("slicesOnEyes[1]", "cukeTake.png", D(491.8225f, 527.9932f), 10, false),
        {"removerTip", "pimple_dott.png", U(10000, 10000), -1, true, 255, 0.8f * FX, 0.8f * FY},
        S("tweezersTip", "pimple_dott.png", U(10000, 10000), -1),
        S("eyeTargets[0]", "pimple_dott_2.png", D(318.1359f, 527.9932f), -1),
        S("eyeTargets[1]", "pimple_dott_2.png", D(465.8573f, 527.9932f), -1),
    };
    e.insert(e.end(), rest.begin(), rest.end());
    const engine::Vec2 pimples[] = {{401.0198f, 571.0021f}, {441.003f, 607.7433f},  {353.1482f, 605.7982f},
                                    {293.1735f, 460.9945f}, {327.1051f, 387.2959f}, {395.9799f, 302.3444f},
                                    {466.938f, 396.157f},   {488.8746f, 462.0751f}, {391.0781f, 497.0874f}};
    // The bound must match the number of places in the table, here nine and for the drops ten, or
    // rows are left out or read past the end.
    for (int i = 0; i < 9; ++i)
        e.push_back(S("pimples[" + std::to_string(i) + "]", "spasection_pimple.png",
                      D(pimples[i].x, pimples[i].y), 9));
    const engine::Vec2 drops[] = {{327.093f, 626.8114f},  {467.8619f, 625.813f},  {393.9832f, 546.9426f},
                                  {266.1931f, 473.064f},  {290.1537f, 377.2214f}, {392.9848f, 390.2001f},
                                  {488.8274f, 350.2657f}, {546.7323f, 500.0197f}, {332.0848f, 322.3116f},
                                  {437.911f, 477.0574f}};
    // A dry drop is hidden by opacity 0, not by the visible flag; rinsing then raises the opacity.
    for (int i = 0; i < 10; ++i)
        e.push_back(
            S("waterDrops[" + std::to_string(i) + "]", "water.png", D(drops[i].x, drops[i].y), 9, true, 0));
    return e;
}

class SpaLayout : public SpaTest {};

TEST_F(SpaLayout, EveryMemberStartsWithItsPictureAndPlace) {
    // Opening also runs one frame, so everything below is read after the screen's first step.
    openSpa();
    for (const Expected& x : expectedLayout()) {
        SCOPED_TRACE(x.name);
        engine::Node* n = node(x.name);
        // The lookup has already failed the test for a missing node; going on lets the remaining
        // rows be checked in the same run.
        if (!n) continue;
        // With the layer as direct parent, position() is in view points and needs no transform
        // before the comparison.
        EXPECT_EQ(n->parent(), sim.screen());
        // The type picks the cast: image() treats the node as a sprite, so a particle effect has
        // to be asked for its own file.
        if (n->type() == engine::NodeType::Particle)
            EXPECT_EQ(static_cast<engine::ParticleSystem*>(n)->file(), x.image);
        else
            EXPECT_EQ(image(x.name), x.image);
        EXPECT_NEAR(n->position().x, x.at.x, 1e-3);
        EXPECT_NEAR(n->position().y, x.at.y, 1e-3);
        EXPECT_EQ(n->localZOrder(), x.z);
        EXPECT_EQ(n->isVisible(), x.visible);
        EXPECT_EQ(n->opacity(), x.opacity);
        EXPECT_FLOAT_EQ(n->scaleX(), x.scaleX);
        EXPECT_FLOAT_EQ(n->scaleY(), x.scaleY);
        // A running action would mean the values above were caught in mid-move and are not a
        // resting look.
        EXPECT_EQ(n->numberOfRunningActions(), 0);
    }
}

// Equal z draw in creation order, so the creation order is what the drawing order shows.
TEST_F(SpaLayout, MembersDrawInCreationOrderWithinEachZ) {
    openSpa();
    std::vector<Expected> want = expectedLayout();
    // The sort must be stable to keep creation order within a z. The result starts with
    // removerTip, tweezersTip and the two eyeTargets at -1, then background, body, lips and the
    // masks of entries 1 to 3 at 0.
    std::stable_sort(want.begin(), want.end(),
                     [](const Expected& a, const Expected& b) { return a.z < b.z; });
    std::vector<std::string> expected;
    for (auto& x : want) expected.push_back(x.name);
    // Nothing else is under the layer but the chrome menu, drawn last.
    expected.push_back("settingsMenu");
    expectShownNodes(expected);
}

TEST_F(SpaLayout, StartsOnPageOneWithNothingInHandAndTheChromeClosed) {
    openSpa();
    // The page number counts from 1 and the index from 0, so both are checked to catch one moving
    // without the other.
    EXPECT_EQ(stateInt("page"), 1);
    EXPECT_EQ(stateInt("pageIndex"), 0);
    EXPECT_EQ(stateInt("activeTool"), 0);
    EXPECT_FALSE(stateFlag("cucumbersDone"));
    EXPECT_TRUE(stateFlag("panelClosed"));
    for (int i = 0; i < 4; ++i) {
        EXPECT_FALSE(stateFlag(page(i, "maskDone")));
        EXPECT_FALSE(stateFlag(page(i, "showerSoundOn")));
        EXPECT_EQ(stateInt(page(i, "showerSoundId")), 0);
    }
    // The whole list is compared, so a second timer running at opening fails as well.
    EXPECT_EQ(sim.timers(), std::vector<std::string>{"update"});
    // Asked of the simulator directly, because the fixture's node() fails the test when a node is
    // absent.
    EXPECT_EQ(sim.node("cleanStars"), nullptr);

    engine::Node* menu = node("settingsMenu");
    ASSERT_NE(menu, nullptr);
    // The arrows have z 1000 too, so the menu is drawn after them only because it is added later.
    EXPECT_EQ(menu->localZOrder(), 1000);
    EXPECT_NEAR(menu->position().x, 240, 1e-3);
    EXPECT_NEAR(menu->position().y, 160, 1e-3);
    const std::pair<const char*, int> items[] = {{"settingsButton", 1001},
                                                 {"homeItem", 1002},
                                                 {"soundItem", 1003},
                                                 {"restartItem", 1004},
                                                 {"nextItem", 1005}};
    for (auto& [name, tag] : items) {
        engine::Node* item = node(name);
        ASSERT_NE(item, nullptr) << name;
        EXPECT_EQ(item->tag(), tag) << name;
        // Being children of the menu, the items do not appear in the layer's own list that the
        // drawing order test compares.
        EXPECT_EQ(item->parent(), menu) << name;
    }
    EXPECT_EQ(sim.node("prevItem"), nullptr);
    EXPECT_EQ(image("nextItem"), "next.png");
}

// The stage's ad hook: a fresh interstitial, then the per-frame upkeep asks for loads once it is ready.
TEST_F(SpaLayout, CreatesAnInterstitialAndKeepsItLoading) {
    // Taken before opening, since the creation records are written while the screen opens.
    size_t from = mark();
    openSpa();
    bool created = false, initialised = false;
    for (auto& r : records(from, "ad")) {
        // A prefix test: rfind from position 0 can match only at the start, so any number after
        // the # is accepted.
        if (r.value("object", "").rfind("interstitial#", 0) != 0) continue;
        created = created || r.value("call", "") == "create";
        initialised = initialised || r.value("call", "") == "initialize";
    }
    EXPECT_TRUE(created);
    EXPECT_TRUE(initialised);

    // A new mark keeps loads asked for during opening out of the count, so only the upkeep of the
    // next second can satisfy it.
    from = mark();
    sim.wait(1.0);
    int loads = 0;
    for (auto& r : records(from, "ad")) loads += r.value("call", "") == "load";
    EXPECT_GT(loads, 0);
}

}  // namespace
}  // namespace spa_test
