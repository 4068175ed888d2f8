#include "hosts/web/page_images.h"

#include <SDL.h>
#include <emscripten.h>

#include <string>

#include "engine/backends/sdl/sdl_backend.h"

namespace webhost {

namespace {

// The page's copy stays until the first frame is drawn: the particles' premultiplied texture of a
// picture asks for it a second time.
SDL_Surface* pageDecoded(const std::string& path) {
    const int w = EM_ASM_INT(
        {
            const d = window.belladoraDecoded && window.belladoraDecoded.get(UTF8ToString($0));
            return d ? d.width : 0;
        },
        path.c_str());
    const int h = EM_ASM_INT(
        {
            const d = window.belladoraDecoded && window.belladoraDecoded.get(UTF8ToString($0));
            return d ? d.height : 0;
        },
        path.c_str());
    if (w <= 0 || h <= 0) return nullptr;
    // B, G, R, A bytes: the renderer's own texture format, so the painter uploads them unconverted.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_BGRA32);
    if (!s || s->pitch != w * 4) {
        SDL_FreeSurface(s);
        return nullptr;
    }
    EM_ASM({ HEAPU8.set(window.belladoraDecoded.get(UTF8ToString($0)).pixels, $1); }, path.c_str(),
           s->pixels);
    return s;
}

}  // namespace

void usePageImages() { engine::sdl::setImageSource(pageDecoded); }

}  // namespace webhost
