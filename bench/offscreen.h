// A 768 x 1024 offscreen picture drawn by SDL's software renderer, the target of the frame benchmarks.
#pragma once

#include <SDL.h>

namespace benchsupport {

constexpr int kWidth = 768, kHeight = 1024;

struct Offscreen {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    Offscreen() {
        SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
        surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGBA32);
        renderer = SDL_CreateSoftwareRenderer(surface);
    }
    ~Offscreen() {
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
    Offscreen(const Offscreen&) = delete;
    Offscreen& operator=(const Offscreen&) = delete;
};

}  // namespace benchsupport
