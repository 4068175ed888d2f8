// Offscreen screenshots: the frame drawn by SDL's software renderer into a surface and saved as PNG.
#include "engine/backends/sdl/screenshot.h"

#include <SDL.h>
#include <SDL_image.h>

#include "engine/backends/sdl/quad_painter.h"

namespace engine::sdl {

bool writeScreenshot(const DrawList& list, int width, int height, const std::string& path, std::string& error) {
    if (width <= 0 || height <= 0) {
        error = "screenshot size " + std::to_string(width) + " x " + std::to_string(height) + " is empty";
        return false;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        error = std::string("cannot make a screenshot surface: ") + SDL_GetError();
        return false;
    }
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (!renderer) {
        error = std::string("cannot make a software renderer: ") + SDL_GetError();
        SDL_FreeSurface(surface);
        return false;
    }
    {
        QuadPainter painter(renderer, false);
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        painter.draw(list, width, height);
        SDL_RenderFlush(renderer);
    }
    SDL_DestroyRenderer(renderer);
    bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
    if (!ok) error = "cannot write screenshot " + path + ": " + SDL_GetError();
    SDL_FreeSurface(surface);
    return ok;
}

}  // namespace engine::sdl
