// The headless backend: images are checked and measured without being decoded; nothing is drawn or played.
#include "engine/backends/headless/headless_backend.h"

#include "engine/asset_file.h"
#include "engine/director.h"
#include "engine/image_check.h"
#include "engine/log.h"

#include <SDL_image.h>
#include <zlib.h>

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

void SilentAudio::check(const std::string& path, uintmax_t limit) {
    if (!checked_.insert(path).second) return;
    std::string why;
    if (checkSoundFile(path, limit, false, why)) return;
    std::string name = path;
    const std::string& root = Director::get().assetRoot();
    if (!root.empty() && name.rfind(root + "/", 0) == 0) name = name.substr(root.size() + 1);
    logEngineError("cannot load sound \"" + name + "\": " + why);
}

bool HeadlessBackend::decodeImageMemory(const std::vector<uint8_t>& bytes, int& width, int& height,
                                        std::vector<uint8_t>& rgba) {
    int w = 0, h = 0;
    ImageFormat format;
    std::string why;
    if (!checkImageBytes(bytes, true, format, w, h, why)) return false;  // before a pixel is decoded
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    if (!rw) return false;
    return surfaceToRgba(IMG_LoadTyped_RW(rw, 1, imageTypeName(format)), width, height, &rgba) &&
           width == w && height == h;
}

}  // namespace engine
