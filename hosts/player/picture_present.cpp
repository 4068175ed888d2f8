// Showing the player's picture: only the changed rectangles through the window surface, or the whole frame.
#include "hosts/player/picture_present.h"

#include <vector>

namespace player {

// Decides how a drawn frame reaches the window. The player asks once whether the renderer is a
// software one tied to a window, and passes the answer back as `partial` with each frame. Bars are
// cleared before the picture is painted, and presenting comes last.
bool drawsIntoWindowSurface(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    return renderer && SDL_GetRendererInfo(renderer, &info) == 0 &&
           (info.flags & SDL_RENDERER_SOFTWARE) != 0 && SDL_RenderGetWindow(renderer) != nullptr;
}

void clearBars(SDL_Renderer* renderer, const SDL_Rect& p, int outputWidth, int outputHeight) {
    // The side bars cover only the picture's height, so no corner is filled twice; a side without
    // a bar gets size 0 and is skipped.
    const SDL_Rect bars[4] = {{0, 0, outputWidth, p.y},
                              {0, p.y + p.h, outputWidth, outputHeight - p.y - p.h},
                              {0, p.y, p.x, p.h},
                              {p.x + p.w, p.y, outputWidth - p.x - p.w, p.h}};
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    for (const SDL_Rect& bar : bars)
        if (bar.w > 0 && bar.h > 0) SDL_RenderFillRect(renderer, &bar);
}

void presentPicture(SDL_Renderer* renderer, SDL_Window* window, const engine::sdl::QuadPainter& painter,
                    const SDL_Rect& picture, bool partial) {
    if (!partial || painter.lastPaintedAll()) {
        SDL_RenderPresent(renderer);
        return;
    }
    SDL_RenderFlush(renderer);  // the software renderer's queue into the window surface
    std::vector<SDL_Rect> shown(painter.lastPainted());
    if (shown.empty()) return;
    // The painter's rectangles start at the picture's corner, the surface's at the window's: with
    // the picture at x 350, x 10 becomes 360.
    for (SDL_Rect& r : shown) {
        r.x += picture.x;
        r.y += picture.y;
    }
    SDL_UpdateWindowSurfaceRects(window, shown.data(), int(shown.size()));
}

}  // namespace player
