// The pack's sizes keep neighbouring controls apart where the screens place them, so every hit test
// of the game reaches the control the player means.
#include <gtest/gtest.h>

#include "assets_support.h"

namespace assets_test {
namespace {

// Rebuilds the screens' controls as rectangles in design-frame units and checks that controls
// shown together keep a gap and that thumbnails fit on their desk. A Placed entry gives file,
// centre and scale; boxOf adds the image size from the manifest and returns a Box, which
// expectApart compares in pairs and the thumbnail test compares with the desk. Positions are
// written out here while sizes come from the manifest, so a resized image is picked up by itself,
// but a control moved in the game must be moved in these tables too.
struct Placed {
    const char* file;
    double x, y;                    // design-frame centre
    double scaleX = 1, scaleY = 1;  // relative to the frame scale
};

// y grows upwards, so bottom is the smaller value and top the larger.
struct Box {
    double left, bottom, right, top;
};

Box boxOf(const Placed& p, const std::map<std::string, Line>& manifest) {
    auto it = manifest.find(p.file);
    // EXPECT records the missing name but does not stop the function, so the next line has to
    // return before the iterator is used. The caller then goes on with an empty box at the origin.
    EXPECT_NE(it, manifest.end()) << p.file;
    if (it == manifest.end()) return {};
    // Scaling is about the centre. An image of 100 x 60 at (74, 812) covers x from 24 to 124 and y
    // from 782 to 842; with scaleX 1.2 it would cover x from 14 to 134.
    double w = it->second.width * p.scaleX, h = it->second.height * p.scaleY;
    return {p.x - w / 2, p.y - h / 2, p.x + w / 2, p.y + h / 2};
}

// Boxes that only touch still both contain the touching edge, so there must be a gap.
void expectApart(const std::string& group, const std::vector<Placed>& controls) {
    auto manifest = manifestByName();
    // Starting j after i compares each pair once and no control with itself; the seven entries of
    // the chrome column make 21 pairs.
    for (size_t i = 0; i < controls.size(); ++i)
        for (size_t j = i + 1; j < controls.size(); ++j) {
            Box a = boxOf(controls[i], manifest), b = boxOf(controls[j], manifest);
            // A gap on one axis is enough. The comparisons are strict: boxes 100 wide centred at x
            // = 100 and x = 200 both reach 150, so on this axis they do not count as apart.
            bool apart = a.right < b.left || b.right < a.left || a.top < b.bottom || b.top < a.bottom;
            EXPECT_TRUE(apart) << group << ": " << controls[i].file << " at (" << controls[i].x << ", "
                               << controls[i].y << ") overlaps " << controls[j].file << " at ("
                               << controls[j].x << ", " << controls[j].y << ")";
        }
}

TEST(Layout, NeighbouringControlsDoNotOverlap) {
    // The final showcase squeezes its icons to 0.7 x frameScaleX across and 0.5 x frameScaleX high,
    // which is 1.0 x frameScaleY: 0.5 * 0.625 / 0.3125.
    const double finalY = 0.5 * 0.625 / 0.3125;
    // The name is only used in failure messages, to tell which screen the overlapping pair belongs
    // to.
    struct Group {
        const char* name;
        std::vector<Placed> controls;
    };
    // A group holds controls that are compared with each other only, so the same button may appear
    // in many groups. In the chrome column the first six share x = 74 and stand 120 apart, so the
    // half heights of two neighbours must add up to less than 120. spa_cuke.png is listed twice on
    // one row, at x = 180 and x = 280, so it must be narrower than 100. A control drawn enlarged
    // needs its factor here, as pimple_remover_on_desk.png has with 1.2, or its box would come out
    // too small.
    const std::vector<Group> groups = {
        {"stage chrome column",
         {{"setting.png", 74, 812},
          {"home.png", 74, 692},
          {"music_off.png", 74, 572},
          {"Refresh.png", 74, 452},
          {"back.png", 74, 332},
          {"next.png", 74, 212},
          {"prev_btn.png", 55, 90}}},
        {"stage selection",
         {{"back.png", 104.45874, 246.436203},
          {"levelscreen_spasection.png", 190, 680},
          {"levelscreen_makeupsection.png", 565, 680},
          {"levelscreen_dressupsection.png", 384, 230}}},
        {"spa page 1",
         {{"shop_tray.png", 175.3753, 90},
          {"spasection_shower.png", 400, 85},
          {"spasection_towel.png", 595, 80},
          {"next_btn.png", 714, 235},
          {"prev_btn.png", 55, 235},
          {"next.png", 74, 332}}},
        {"spa page 2",
         {{"spasection_lotion_aaply.png", 225.2351, 100.7142},
          {"spasection_shower.png", 400, 85},
          {"spasection_towel.png", 595, 80}}},
        {"spa page 5",
         {{"spasection_twizzer_open.png", 230, 80},
          {"pimple_remover_on_desk.png", 570, 80, 1.2, 1.2},
          {"next_btn.png", 714, 235}}},
        {"spa page 6",
         {{"spa_cuke.png", 180, 105},
          {"spa_cuke.png", 280, 105},
          {"steamer.png", 565, 145},
          {"next_btn.png", 714, 235}}},
        {"makeup phase 0",
         {{"makeup_hair-icon.png", 250, 80},
          {"makeup_eye-icon.png", 540, 80},
          {"next_btn.png", 714, 90},
          {"prev_btn.png", 55, 90}}},
        {"makeup phase 1",
         {{"makeup_eye-liner.png", 265, 80},
          {"makeup_eyeshadow-icon.png", 500, 100},
          {"makeup_eyeshadow-brush_icon.png", 590, 100},
          {"next_btn.png", 714, 90},
          {"prev_btn.png", 55, 90}}},
        {"makeup phase 2",
         {{"makeup_eyelash-icon.png", 215, 115},
          {"makeup_eyelash-brush_icon.png", 295, 110},
          {"makeup_eyeBrow-brush_01.png", 515, 60},
          {"next_btn.png", 714, 90},
          {"prev_btn.png", 55, 90}}},
        {"makeup phase 3",
         {{"makeup_blusher-icon..png", 227, 120},
          {"makeup_blusher-brush_icone.png", 310, 100},
          {"makeup_lips-icon.png", 545, 110},
          {"next_btn.png", 714, 90},
          {"prev_btn.png", 55, 90}}},
        {"makeup phase 4",
         {{"makeup_earring-icon.png", 384, 120}, {"next_btn.png", 714, 90}, {"prev_btn.png", 55, 90}}},
        {"makeup side desk",
         {{"dressup_up.png", 709.4650, 830.4769},
          {"makeup_hair_thumb_01.png", 710, 700},
          {"makeup_hair_thumb_02.png", 710, 525},
          {"makeup_hair_thumb_03.png", 710, 340},
          {"dressup_down.png", 709.4650, 212.4920}}},
        {"wardrobe",
         {{"dressup_up.png", 693.545, 865.4031},
          {"dressup_hairstyles_btn.png", 692, 750},
          {"dressup_dress_btn.png", 692, 590},
          {"dressup_earrings_btn.png", 692, 430},
          {"dressup_necklace_btn.png", 692, 270},
          {"dressup_down.png", 693.545, 160.5805},
          {"next.png", 384, 166.67}}},
        {"final showcase",
         {{"home.png", 654.4587, 246.4362, 0.7, finalY}, {"Refresh.png", 654.4587, 346.4362, 0.7, finalY}}},
    };
    // expectApart reports without stopping, so one run lists the overlaps of all groups.
    for (auto& g : groups) expectApart(g.name, g.controls);
}

// Every makeup thumbnail sits on the side desk (which the screen widens 1.3 times) and on the screen.
TEST(Layout, ThumbnailsLieOnTheSideDesk) {
    auto manifest = manifestByName();
    // Only the width is stretched; the height stays at the manifest's value.
    Box desk = boxOf({"side panel.png", 680.4644, 522, 1.3, 1}, manifest);
    // These are the centres of the three thumbnails in the "makeup side desk" group above, and the
    // two lists have to change together.
    for (double y : {700.0, 525.0, 340.0}) {
        // The size is taken from makeup_eye_thumb_01.png alone, at its unscaled size, and tried at
        // each of the three heights.
        Box t = boxOf({"makeup_eye_thumb_01.png", 710, y}, manifest);
        // Top and bottom edges may coincide with the desk's, whereas the left edge must lie
        // strictly inside it.
        EXPECT_GE(t.bottom, desk.bottom);
        EXPECT_LE(t.top, desk.top);
        EXPECT_GT(t.left, desk.left);
        // The right edge is held to the screen's width and not to the desk. With the centre at 710
        // there are 58 units left, so a thumbnail may be at most 116 wide.
        EXPECT_LE(t.right, 768) << "a thumbnail would stick out of the screen";
    }
}

}  // namespace
}  // namespace assets_test
