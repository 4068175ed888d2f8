// Drawing a frame into an offscreen picture with SDL's software renderer, for screenshots without a display.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/draw_list.h"

struct SDL_Surface;

namespace engine::sdl {

// A surface as PNG bytes in memory; false when the encoder fails (SDL_GetError says why).
bool encodeSurfacePng(SDL_Surface* surface, std::vector<uint8_t>& png);

// Draws the list into a width x height picture (the view stretched over it) and writes it as PNG.
// Returns false with a clear message when drawing or writing fails.
bool writeScreenshot(const DrawList& list, int width, int height, const std::string& path,
                     std::string& error);

// Draws the list as writeScreenshot does and gives the PNG's bytes instead, for a caller that writes the
// file its own way.
bool encodeScreenshot(const DrawList& list, int width, int height, std::vector<uint8_t>& png,
                      std::string& error);

// Draws the list as a screenshot would and keeps nothing: the drawing code exercised without a file.
bool drawOffscreen(const DrawList& list, int width, int height, std::string& error);

}  // namespace engine::sdl
