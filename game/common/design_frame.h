// The 768 x 1024 portrait design frame and its conversion to the engine's 480 x 320 view.
#pragma once

#include "engine/director.h"
#include "engine/geometry.h"
#include "engine/view_size.h"

namespace game {

// Every position table of the game is written in this frame, origin at the bottom left.
constexpr float kDesignWidth = 768.0f;
constexpr float kDesignHeight = 1024.0f;

// A design point in the engine's view, for hosts and scripts that speak in design points.
constexpr engine::Vec2 designToView(float x, float y) {
    return {x * engine::kViewWidth / kDesignWidth, y * engine::kViewHeight / kDesignHeight};
}

struct DesignFrame {
    engine::Size visibleSize;
    float frameScaleX = 0;
    float frameScaleY = 0;

    // Reads the visible size now: factors visible width / 768 and visible height / 1024.
    static DesignFrame current() {
        DesignFrame f;
        f.visibleSize = engine::Director::get().visibleSize();
        f.frameScaleX = f.visibleSize.width / kDesignWidth;
        f.frameScaleY = f.visibleSize.height * (1.0f / kDesignHeight);
        return f;
    }
    // A design point in view points.
    engine::Vec2 point(float x, float y) const { return {x * frameScaleX, y * frameScaleY}; }
    // A height measured against the frame's width (visible height / 768): the dress-up next button
    // rests at such a height, a little above where it is made.
    float heightOverWidth(float y) const { return visibleSize.height / kDesignWidth * y; }
};

}  // namespace game
