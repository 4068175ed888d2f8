// Showing the player's picture: only the rectangles the painter changed when the window's own surface is
// drawn into (SDL's software renderer), the whole frame otherwise (OpenGL, where a full copy is cheaper).
#pragma once

#include <SDL.h>

#include "engine/backends/sdl/quad_painter.h"

namespace player {

// Whether the renderer draws straight into the window's surface, which keeps its pixels between frames.
bool drawsIntoWindowSurface(SDL_Renderer* renderer);

// Paints the black bars beside a letterboxed picture, and not the picture, which the painter keeps.
void clearBars(SDL_Renderer* renderer, const SDL_Rect& picture, int outputWidth, int outputHeight);

// Shows what was drawn: the painter's last rectangles (placed at the picture's corner) through the window
// surface when `partial`, else the whole frame.
void presentPicture(SDL_Renderer* renderer, SDL_Window* window, const engine::sdl::QuadPainter& painter,
                    const SDL_Rect& picture, bool partial);

}  // namespace player
