// Window and canvas points to the design frame, letterboxed and stretched, at several display densities;
// a tap through each mapping presses PLAY on the home screen.
#include "host/view_mapping.h"

#include <gtest/gtest.h>

#include <string>

#include "hosts/sim/simulator.h"

namespace {

struct MappingCase {
    const char* what;
    int w, h, dw, dh;  // window in points, drawable in pixels
    host::Fit fit;
    host::PixelRect picture;  // where the picture goes, in drawable pixels
};

const MappingCase kCases[] = {
    {"3:4 window", 576, 768, 576, 768, host::Fit::Letterbox, {0, 0, 576, 768}},
    {"wide window: bars left and right", 1280, 720, 1280, 720, host::Fit::Letterbox, {370, 0, 540, 720}},
    {"tall window: bars above and below", 600, 1200, 600, 1200, host::Fit::Letterbox, {0, 200, 600, 800}},
    {"wide window at twice the density", 1000, 600, 2000, 1200, host::Fit::Letterbox, {550, 0, 900, 1200}},
    {"3:4 window at 1.5 times the density", 480, 640, 720, 960, host::Fit::Letterbox, {0, 0, 720, 960}},
    {"5:4 fullscreen", 1280, 1024, 1280, 1024, host::Fit::Letterbox, {256, 0, 768, 1024}},
    {"stretched wide window", 1280, 720, 1280, 720, host::Fit::Stretch, {0, 0, 1280, 720}},
    {"stretched tall window at twice the density",
     300,
     900,
     600,
     1800,
     host::Fit::Stretch,
     {0, 0, 600, 1800}},
};

// The window point (y down) showing design point (x, y), worked out from the picture by hand.
void windowPointOf(const MappingCase& c, float x, float y, float& wx, float& wy) {
    const float px = float(c.picture.x) + x / 768.0f * float(c.picture.w);
    const float py = float(c.picture.y) + (1024.0f - y) / 1024.0f * float(c.picture.h);
    wx = px * float(c.w) / float(c.dw);
    wy = py * float(c.h) / float(c.dh);
}

TEST(ViewMapping, PicturePlacementAndPointsForWindowsOfEveryShapeAndDensity) {
    for (const MappingCase& c : kCases) {
        SCOPED_TRACE(c.what);
        const host::ViewMapping m(c.w, c.h, c.dw, c.dh, c.fit);
        EXPECT_EQ(m.picture().x, c.picture.x);
        EXPECT_EQ(m.picture().y, c.picture.y);
        EXPECT_EQ(m.picture().w, c.picture.w);
        EXPECT_EQ(m.picture().h, c.picture.h);
        // The picture's corners are the design frame's corners (y up).
        for (auto [dx, dy] : {std::pair{0.0f, 0.0f}, {768.0f, 1024.0f}, {384.0f, 512.0f}, {100.0f, 900.0f}}) {
            float wx = 0, wy = 0;
            windowPointOf(c, dx, dy, wx, wy);
            const engine::Vec2 d = m.windowToDesign(wx, wy);
            EXPECT_NEAR(d.x, dx, 0.01f) << "at " << wx << ", " << wy;
            EXPECT_NEAR(d.y, dy, 0.01f) << "at " << wx << ", " << wy;
        }
        // A bar is off the picture; a letterboxed window has one only where the shape differs.
        const bool bars = c.picture.x > 0 || c.picture.y > 0;
        EXPECT_EQ(!m.onPicture(1, 1), bars);
        EXPECT_TRUE(m.onPicture(float(c.w) / 2, float(c.h) / 2));
    }
    EXPECT_FLOAT_EQ(host::ViewMapping::clampToFrame({-5, 2000}).x, 0);
    EXPECT_FLOAT_EQ(host::ViewMapping::clampToFrame({-5, 2000}).y, 1024);
    EXPECT_FLOAT_EQ(host::designToView(768, 1024).x, 480);
    EXPECT_FLOAT_EQ(host::designToView(768, 1024).y, 320);
}

TEST(ViewMapping, ATapThroughEveryMappingPressesPlay) {
    for (const MappingCase& c : kCases) {
        SCOPED_TRACE(c.what);
        const host::ViewMapping m(c.w, c.h, c.dw, c.dh, c.fit);
        // PLAY's centre, as a person would see it in this window.
        float wx = 0, wy = 0;
        windowPointOf(c, 382.0f, 209.5f, wx, wy);
        ASSERT_TRUE(m.onPicture(wx, wy));
        const engine::Vec2 d = m.windowToDesign(wx, wy);
        sim::Simulator s;
        s.wait(2);  // the play button has slid in
        s.tap(d.x, d.y);
        s.wait(1.5);
        EXPECT_EQ(s.screenClass(), "Level_Screen") << "tap at design " << d.x << ", " << d.y;
    }
}

}  // namespace
