// The makeup screen as it stands when it is created: sprites, images, places, layering and state.
#include <algorithm>
#include <cstdio>

#include "game/common/look_catalogue.h"
#include "makeup_support.h"

namespace makeup_test {
namespace {

// Checks a newly opened makeup screen against one hand-written table. creationOrder builds the
// table row by row, with addOverlays and addThumbs filling in the numbered groups, and two tests
// read it: one compares each sprite's picture, place, scale, z and opacity, the other sorts the
// rows by z to get the drawing order. The sequence of the rows therefore matters as much as their
// values. The remaining tests cover the starting state and registry, the items of the settings
// menu and the numbering of item pictures.
struct Expected {
    std::string name;
    std::string image;
    float x, y;
    int z;
    int opacity = 255;
    bool visible = true;
    // Multiplies the horizontal scale alone, so the side desk's 1.3 widens it without making it
    // taller.
    float scaleXFactor = 1.0f;
};

// Pads the number to two digits, so "makeup_hair_thumb_" with 4 gives "makeup_hair_thumb_04.png".
// The longest prefix in the table has 23 characters and needs 30 bytes with number, extension and
// terminator; snprintf would cut a name that outgrew the buffer.
std::string file(const char* prefix, int n) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s%02d.png", prefix, n);
    return buf;
}

// Three thumbnails fill a page from the top down: 1, 4 and 7 stand at 700, 2, 5 and 8 at 525, and
// 3, 6 and 9, with remainder 0, fall through to 340.
float rowY(int n) { return n % 3 == 1 ? 700.0f : n % 3 == 2 ? 525.0f : 340.0f; }

// The nine overlays of a group share one point at z 0 and start invisible, so two shown together
// would be painted over each other.
void addOverlays(std::vector<Expected>& v, const char* group, const char* prefix, float x, float y) {
    for (int n = 1; n <= 9; ++n) v.push_back({item(group, n), file(prefix, n), x, y, 0, 255, false});
}
// Thumbnails start visible but parked at x 1200, far to the right of the 710 where an open page
// shows them. Here z is a parameter because the earrings stand at 10 and the other groups at 9.
void addThumbs(std::vector<Expected>& v, const char* group, const char* prefix, int z) {
    for (int n = 1; n <= 9; ++n) v.push_back({item(group, n), file(prefix, n), 1200, rowY(n), z});
}

// The screen's sprites in the order the screen adds them.
std::vector<Expected> creationOrder() {
    std::vector<Expected> v;
    v.push_back({"background", "makeup_bg.png", 384, 512, 0});
    v.push_back({"body", "MakeUP_body.png", 385.0266f, 431.1693f, 0});
    // Eye shadow and eyes share z 0, so only their places in this list put the shadow underneath.
    // Moving this line below the eyes would expect the shadow on top of them.
    addOverlays(v, "eyeShadowOverlays", "makeup_eye_shadow_", 380.0061f, 570.9033f);
    v.push_back({"eyesBack", "spasection_eyes_back.png", 379.0832f, 556.9540f, 0});
    v.push_back({"eyes", "makeup_eyes_01.png", 379.0832f, 549.0380f, 0});
    // The base eyebrows and base lips stand at z 9 while their overlays stand at 0, so a base
    // sprite left visible is drawn above the overlay that was chosen.
    v.push_back({"baseEyebrows", "makeup_eyebrow_03.png", 375.0848f, 600.8273f, 9});
    v.push_back({"teeth", "teeth_MakeUP.png", 380.0061f, 371.2312f, 9});
    v.push_back({"baseLips", "makeup_lips_01.png", 382.0029f, 370.2329f, 9});
    v.push_back({"hair", "makeup_hair_01.png", 368.0258f, 522.9820f, 9});
    v.push_back({"earrings", "makeup_earings_01.png", 378.0094f, 363.2443f, 9});
    v.push_back({"toolPanel", "tool_pnl.png", 383, 74.7183f, 10});
    v.push_back({"sideDesk", "side panel.png", 1200, 531.8835f, 9, 255, true, 1.3f});
    // Opacity 100 is the dimmed look the up arrow has on a first page; the down arrow starts at
    // full strength.
    v.push_back({"pageUpArrow", "dressup_up.png", 1200, 808, 10, 100});
    v.push_back({"pageDownArrow", "dressup_down.png", 1200, 255, 10, 255});
    addThumbs(v, "hairThumbs", "makeup_hair_thumb_", 9);
    addThumbs(v, "earringThumbs", "makeup_earings_thumb_", 10);
    addThumbs(v, "eyeThumbs", "makeup_eye_thumb_", 9);
    addThumbs(v, "eyelinerThumbs", "makeup_eyeliner_thumb_", 9);
    addOverlays(v, "eyelinerOverlays", "makeup_eyeliner_", 377.0300f, 555.0089f);
    addThumbs(v, "eyeShadowThumbs", "makeup_eyeshadow_thumb_", 9);
    addThumbs(v, "eyelashThumbs", "makeup_eyelash_thumb_", 9);
    addOverlays(v, "eyelashOverlays", "makeup_eyelash_", 379.0832f, 558.8991f);
    addThumbs(v, "eyebrowThumbs", "makeup_eyebrow_thumb_", 9);
    addOverlays(v, "eyebrowOverlays", "makeup_eyebrow_", 375.0848f, 600.8273f);
    addThumbs(v, "blusherThumbs", "makeup_blusher_thumb_", 9);
    // back() is blusher thumbnail 9, which shows picture 02 instead of 09. This has to follow its
    // addThumbs call directly, or it would change the row of another sprite.
    v.back().image = "makeup_blusher_thumb_02.png";
    addOverlays(v, "blusherOverlays", "makeup_blusher_", 380.0061f, 443.1132f);
    addThumbs(v, "lipsThumbs", "makeup_lipstik_thumb_", 9);
    addOverlays(v, "lipsOverlays", "makeup_lips_", 382.0029f, 370.2329f);
    v.push_back({"nextArrow", "next_btn.png", 714, 90, 1000, 255});
    v.push_back({"prevArrow", "prev_btn.png", 55, 90, 1000, 50});
    v.push_back({"hairIcon", "makeup_hair-icon.png", 250, 80, 10});
    v.push_back({"eyeIcon", "makeup_eye-icon.png", 540, 80, 10});
    v.push_back({"eyelinerTool", "makeup_eye-liner.png", 1200, 145, 10});
    v.push_back({"eyeShadowIcon", "makeup_eyeshadow-icon.png", 1200, 155, 10});
    v.push_back({"eyeShadowBrush", "makeup_eyeshadow-brush_icon.png", 1200, 125, 10});
    v.push_back({"eyelashIcon", "makeup_eyelash-icon.png", 1200, 150, 10});
    v.push_back({"eyelashBrush", "makeup_eyelash-brush_icon.png", 1200, 134, 10});
    v.push_back({"eyebrowBrush", "makeup_eyeBrow-brush_01.png", 1200, 100, 10});
    // The double dot belongs to the expected name, which is compared character by character.
    v.push_back({"blusherIcon", "makeup_blusher-icon..png", 1200, 75, 10});
    v.push_back({"blusherBrush", "makeup_blusher-brush_icone.png", 1200, 135, 10});
    v.push_back({"lipsIcon", "makeup_lips-icon.png", 1200, 145, 10});
    v.push_back({"earringIcon", "makeup_earring-icon.png", 1200, 75, 10});
    return v;
}

class MakeUpLayoutTest : public MakeUpTest {};

// Each row is checked on its own under its name. Since every sprite has to be a direct child of
// the screen, the local z values compared here order them against one another.
TEST_F(MakeUpLayoutTest, EverySpriteStartsWithItsImagePlaceScaleZAndLook) {
    openMakeUp();
    for (const Expected& e : creationOrder()) {
        SCOPED_TRACE(e.name);
        engine::Sprite* s = sprite(e.name);
        // A missing sprite skips only its own checks; the loop goes on to the other rows and never
        // reads through null.
        if (!s) continue;
        EXPECT_EQ(s->parent(), sim.screen());
        EXPECT_EQ(s->type(), engine::NodeType::Sprite);
        EXPECT_EQ(s->imageFile(), e.image);
        expectAt(e.name, e.x, e.y);
        EXPECT_FLOAT_EQ(s->scaleX(), e.scaleXFactor * kFsx);
        EXPECT_FLOAT_EQ(s->scaleY(), kFsy);
        EXPECT_EQ(s->localZOrder(), e.z);
        EXPECT_EQ(s->opacity(), e.opacity);
        EXPECT_EQ(s->isVisible(), e.visible);
        EXPECT_FLOAT_EQ(s->rotation(), 0.0f);
    }
}

// Turns the creation table into a drawing order, lowest z first, and compares the names.
TEST_F(MakeUpLayoutTest, EqualZOrdersDrawInTheOrderTheScreenAddsThem) {
    openMakeUp();
    std::vector<Expected> expected = creationOrder();
    // The sort must be stable, or rows of equal z could change places. At z 10, for example,
    // toolPanel has to stay ahead of pageUpArrow, pageDownArrow and the earring thumbnails, just
    // as they were added.
    std::stable_sort(expected.begin(), expected.end(),
                     [](const Expected& a, const Expected& b) { return a.z < b.z; });
    std::vector<std::string> want;
    for (const Expected& e : expected) want.push_back(e.name);
    // The chrome's menu comes after the phase arrows it shares z 1000 with.
    want.push_back("settingsMenu");
    expectShownNodes(want);
    const auto& kids = sim.screen()->children();
    ASSERT_FALSE(kids.empty());
    EXPECT_EQ(kids.back()->type(), engine::NodeType::Menu);
    EXPECT_EQ(kids.back()->localZOrder(), 1000);
}

// Gives three registry values distinct numbers before the screen opens, so a screen that cleared
// or rewrote them while starting would be noticed.
TEST_F(MakeUpLayoutTest, StartsAtPhaseZeroWithNothingChosenAndLeavesTheRegistryAlone) {
    ASSERT_TRUE(sim.set("BRIDGE_HAIR", 5));
    ASSERT_TRUE(sim.set("BRIDGE_EYELINER", 7));
    ASSERT_TRUE(sim.set("BRIDGE_LIPS", 2));
    // Taken before opening, so that the records read below include what the screen does while it
    // is being created.
    const size_t since = mark();
    openMakeUp();
    for (const char* key : {"phase", "openCategory", "armedTool", "eyelinerChoice", "eyeShadowChoice",
                            "eyelashChoice", "eyebrowChoice", "blusherChoice", "lipsChoice"})
        EXPECT_EQ(stateInt(key), 0) << key;
    for (const char* key : kPageKeys) EXPECT_EQ(stateInt(key), 0) << key;
    EXPECT_EQ(stateInt("panelClosed"), 1);
    EXPECT_EQ(BRIDGE_HAIR, 5);
    EXPECT_EQ(BRIDGE_EYELINER, 7);
    EXPECT_EQ(BRIDGE_LIPS, 2);

    // The ad hook and the bridge call of every visit.
    bool created = false, bridged = false;
    // The order of the two records does not matter, only that both occur. rfind with position 0 is
    // a prefix test, so any number after "interstitial#" is accepted, and value() supplies "" for
    // records that lack a field.
    for (auto& r : records(since)) {
        if (r["kind"] == "ad" && r.value("call", "") == "create" &&
            r.value("object", "").rfind("interstitial#", 0) == 0)
            created = true;
        if (r["kind"] == "bridge" && r.value("method", "") == "openURL" &&
            r.value("text", "") == "LoadingChartboost")
            bridged = true;
    }
    EXPECT_TRUE(created);
    EXPECT_TRUE(bridged);
    auto timers = sim.timers();
    EXPECT_NE(std::find(timers.begin(), timers.end(), "update"), timers.end());
}

// The five items stand in one column 310 left of the centre, 120 apart. With the centre at 384,
// 512 that is x 74 and y 692, 572, 452, 332 and 212.
TEST_F(MakeUpLayoutTest, ChromeHoldsBackAndNextBelowRestart) {
    openMakeUp();
    settle();
    tapNode("settingsButton");
    settle();
    const float cx = 384, cy = 512;
    struct Row {
        const char* name;
        const char* image;
        float dy;
    };
    for (const Row& r : {Row{"homeItem", "home.png", 180}, Row{"soundItem", "music_on.png", 60},
                         Row{"restartItem", "Refresh.png", -60}, Row{"prevItem", "back.png", -180},
                         Row{"nextItem", "next.png", -300}}) {
        SCOPED_TRACE(r.name);
        engine::Sprite* s = sprite(r.name);
        if (!s) continue;
        EXPECT_EQ(s->imageFile(), r.image);
        // Measures the centre of the item's world box and converts it to design points, so the
        // result does not depend on which parent the item's own position is relative to.
        engine::Rect b = worldBox(s);
        engine::Vec2 c = toDesign({b.minX() + b.size.width / 2, b.minY() + b.size.height / 2});
        EXPECT_NEAR(c.x, cx - 310, 0.05);
        EXPECT_NEAR(c.y, cy + r.dy, 0.05);
    }
}

}  // namespace
}  // namespace makeup_test

// Item pictures are numbered with two digits at least, as the pack's files are.
TEST(MakeUpItemFiles, NumbersTakeTwoDigitsAtLeast) {
    // The width of two is a minimum: 123 keeps all its digits, and the minus sign counts towards
    // the width, so -3 gives "-3" and not "-03".
    const std::pair<int, const char*> cases[] = {
        {0, "x_00.png"}, {7, "x_07.png"}, {10, "x_10.png"}, {123, "x_123.png"}, {-3, "x_-3.png"}};
    for (const auto& [item, file] : cases) EXPECT_EQ(game::itemFile("x_", item), file) << item;
}
