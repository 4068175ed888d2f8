// From a window or a canvas to the 768 x 1024 design frame and on to the engine's 480 x 320 view.
#include "host/view_mapping.h"

#include <algorithm>
#include <cmath>

namespace host {

// Fits the 768 x 1024 frame into the drawable once, at construction, and converts window points
// through that stored picture. Sizes are raised to at least 1 first, so no later division meets
// zero. onPicture() tests the converted point, and clampToFrame() pulls one outside back to the
// edge.
ViewMapping::ViewMapping(int width, int height, int drawableWidth, int drawableHeight, Fit fit) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    drawableWidth = std::max(drawableWidth, 1);
    drawableHeight = std::max(drawableHeight, 1);
    pointsToPixelsX_ = float(drawableWidth) / float(width);
    pointsToPixelsY_ = float(drawableHeight) / float(height);
    if (fit == Fit::Stretch) {
        picture_ = {0, 0, drawableWidth, drawableHeight};
        return;
    }
    // The smaller ratio lets the whole frame fit: 1600 x 1200 pixels give min(2.083, 1.172), so a
    // 900 x 1200 picture at x 350.
    const double scale =
        std::min(double(drawableWidth) / kDesignWidth, double(drawableHeight) / kDesignHeight);
    const int w = std::clamp(int(std::lround(kDesignWidth * scale)), 1, drawableWidth);
    const int h = std::clamp(int(std::lround(kDesignHeight * scale)), 1, drawableHeight);
    picture_ = {(drawableWidth - w) / 2, (drawableHeight - h) / 2, w, h};
}

engine::Vec2 ViewMapping::windowToDesign(float x, float y) const {
    const float px = x * pointsToPixelsX_, py = y * pointsToPixelsY_;
    // Measuring up from the picture's bottom edge flips y: in that picture, pixel (800, 600)
    // becomes (384, 512).
    return {(px - float(picture_.x)) * kDesignWidth / float(picture_.w),
            (float(picture_.y + picture_.h) - py) * kDesignHeight / float(picture_.h)};
}

bool ViewMapping::onPicture(float x, float y) const {
    const engine::Vec2 d = windowToDesign(x, y);
    return d.x >= 0 && d.x <= kDesignWidth && d.y >= 0 && d.y <= kDesignHeight;
}

engine::Vec2 ViewMapping::clampToFrame(engine::Vec2 d) {
    return {std::clamp(d.x, 0.0f, kDesignWidth), std::clamp(d.y, 0.0f, kDesignHeight)};
}

}  // namespace host
