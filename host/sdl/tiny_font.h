// A 5 x 7 pixel font for the player's overlays: node names, ad labels and messages.
#pragma once

#include <SDL.h>

#include <string_view>

namespace host::sdl {

constexpr int kGlyphWidth = 5;
constexpr int kGlyphHeight = 7;
constexpr int kGlyphAdvance = 6;

// Draws text with its top-left corner at (x, y), each font pixel `scale` window pixels, in the
// renderer's current draw colour; characters the font lacks are drawn as '?'.
void drawText(SDL_Renderer* renderer, int x, int y, std::string_view text, int scale = 1);
// Width of the text in window pixels.
int textWidth(std::string_view text, int scale = 1);

}  // namespace host::sdl
