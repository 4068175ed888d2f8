// Pictures of the running game for the simulator. The SDL drawing behind them is linked into the test
// programs, while belladora-sim loads it from a module only when a script takes a picture, so a run
// without pictures loads no display, image or sound library (hosts/sim/screenshots/).
#pragma once

#include <string>

#include "engine/backends/headless/headless_backend.h"
#include "engine/draw_list.h"

namespace sim {

// What the simulator says when a build cannot take pictures.
inline constexpr const char* kNoRenderingBackend = "screenshots need the rendering backend";

// Draws the list offscreen with SDL's software renderer and writes it as PNG; false with the reason.
bool writeScreenshot(const engine::DrawList& list, int width, int height, const std::string& path,
                     std::string& error);
// Draws the list offscreen as a picture would be drawn, writing nothing (the full monkey's frames).
bool drawOffscreen(const engine::DrawList& list, int width, int height, std::string& error);
// Whether pictures can be taken; in belladora-sim this loads the drawing module.
bool screenshotsAvailable();
// The image decoder pictures need (the embedded images of effects); empty when pictures are not loaded.
engine::PixelDecoder pixelDecoder();

}  // namespace sim
