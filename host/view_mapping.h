// From a window or a canvas to the 768 x 1024 design frame and on to the engine's 480 x 320 view.
#pragma once

#include "engine/geometry.h"
#include "engine/view_size.h"
#include "game/common/design_frame.h"

namespace host {

using engine::kViewHeight;
using engine::kViewWidth;
using game::kDesignHeight;
using game::kDesignWidth;
// A design point in the engine's view (X * 480 / 768, Y * 320 / 1024; both y up).
using game::designToView;

enum class Fit {
    Letterbox,  // the whole design frame at 3:4, centred, bars on the two other sides
    Stretch,    // the whole window covered, the aspect not kept (as a phone of another shape shows it)
};

struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;  // top-left origin, y down
};

class ViewMapping {
public:
    ViewMapping() = default;
    // `width` x `height`: the window in the points its input events use; `drawableWidth` x
    // `drawableHeight`: the pixels drawn into (larger on a high-DPI display, the device pixel ratio times).
    ViewMapping(int width, int height, int drawableWidth, int drawableHeight, Fit fit);

    // Where the picture goes, in drawable pixels.
    PixelRect picture() const { return picture_; }
    // A window point (y down) in the design frame (y up). Points on the bars lie outside 0..768 x 0..1024.
    engine::Vec2 windowToDesign(float x, float y) const;
    // Whether a window point lies on the picture (not on a bar).
    bool onPicture(float x, float y) const;
    // The design point clamped to the frame's edges.
    static engine::Vec2 clampToFrame(engine::Vec2 design);

private:
    float pointsToPixelsX_ = 1, pointsToPixelsY_ = 1;
    PixelRect picture_{0, 0, int(kDesignWidth), int(kDesignHeight)};
};

}  // namespace host
