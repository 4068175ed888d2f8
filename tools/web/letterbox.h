// The 3:4 design frame letterboxed in the canvas: where the picture goes and where a touch lands.
#pragma once

#include <algorithm>

#include "engine/geometry.h"

struct PictureRect {
    int x = 0, y = 0, w = 0, h = 0;  // canvas pixels, top-left origin
};

class Letterbox {
public:
    // The canvas's drawing buffer in pixels (its CSS size times the device pixel ratio).
    Letterbox(int width, int height) {
        width = std::max(width, 1);
        height = std::max(height, 1);
        const float scale = std::min(float(width) / 768.0f, float(height) / 1024.0f);
        picture_.w = std::clamp(int(768.0f * scale + 0.5f), 1, width);
        picture_.h = std::clamp(int(1024.0f * scale + 0.5f), 1, height);
        picture_.x = (width - picture_.w) / 2;
        picture_.y = (height - picture_.h) / 2;
        width_ = width;
        height_ = height;
    }
    PictureRect picture() const { return picture_; }
    // A point given as a fraction of the canvas (0..1, y down) as a design point (y up); on the bars it
    // lies outside the frame.
    engine::Vec2 design(float u, float v) const {
        const float px = u * float(width_) - float(picture_.x), py = v * float(height_) - float(picture_.y);
        return {px * 768.0f / float(picture_.w), (float(picture_.h) - py) * 1024.0f / float(picture_.h)};
    }

private:
    PictureRect picture_;
    int width_ = 1, height_ = 1;
};
