// The headless backend: images are decoded with SDL2_image only to learn that they are sound and their size.
#include "engine/backends/headless/headless_backend.h"

#include <SDL_image.h>

#include <cstring>

namespace engine {

namespace {
bool surfaceToRgba(SDL_Surface* s, int& width, int& height, std::vector<uint8_t>* rgba) {
    if (!s) return false;
    width = s->w;
    height = s->h;
    if (rgba) {
        SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);  // bytes R, G, B, A
        if (!c) {
            SDL_FreeSurface(s);
            return false;
        }
        rgba->resize(size_t(c->w) * size_t(c->h) * 4);
        for (int y = 0; y < c->h; ++y)
            std::memcpy(rgba->data() + size_t(y) * size_t(c->w) * 4,
                        static_cast<const uint8_t*>(c->pixels) + size_t(y) * size_t(c->pitch), size_t(c->w) * 4);
        SDL_FreeSurface(c);
    }
    SDL_FreeSurface(s);
    return width > 0 && height > 0;
}
}  // namespace

bool HeadlessBackend::decodeImageSize(const std::string& path, int& width, int& height) {
    return surfaceToRgba(IMG_Load(path.c_str()), width, height, nullptr);
}

bool HeadlessBackend::decodeImageMemory(const std::vector<uint8_t>& bytes, int& width, int& height,
                                        std::vector<uint8_t>& rgba) {
    if (bytes.empty()) return false;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    if (!rw) return false;
    return surfaceToRgba(IMG_Load_RW(rw, 1), width, height, &rgba);
}

}  // namespace engine
