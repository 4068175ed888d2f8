// The SDL backend of the desktop player: images decoded with SDL_image, frames drawn with an SDL renderer.
#include "engine/backends/sdl/sdl_backend.h"

#include "engine/image_check.h"

#include <SDL_image.h>

#include <cstring>

namespace engine::sdl {

namespace {

bool copyRgba(SDL_Surface* surface, int& width, int& height, std::vector<uint8_t>& rgba) {
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (!converted) return false;
    width = converted->w;
    height = converted->h;
    rgba.resize(size_t(width) * size_t(height) * 4);
    SDL_LockSurface(converted);
    for (int y = 0; y < height; ++y)
        std::memcpy(rgba.data() + size_t(y) * size_t(width) * 4,
                    static_cast<const uint8_t*>(converted->pixels) + size_t(y) * size_t(converted->pitch),
                    size_t(width) * 4);
    SDL_UnlockSurface(converted);
    SDL_FreeSurface(converted);
    return true;
}

// The image checked before a pixel is decoded, then decoded; null when missing, damaged or too large.
SDL_Surface* loadCheckedImage(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (!readImageFile(path, bytes)) return nullptr;
    int w = 0, h = 0;
    if (checkPng(bytes, w, h) == ImageCheck::Broken) return nullptr;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    return rw ? IMG_Load_RW(rw, 1) : nullptr;
}

}  // namespace

bool decodeImageBytes(const std::vector<uint8_t>& bytes, int& width, int& height, std::vector<uint8_t>& rgba) {
    int w = 0, h = 0;
    if (checkPng(bytes, w, h) == ImageCheck::Broken) return false;
    if (bytes.empty()) return false;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    if (!rw) return false;
    SDL_Surface* s = IMG_Load_RW(rw, 1);
    if (!s) return false;
    bool ok = copyRgba(s, width, height, rgba);
    SDL_FreeSurface(s);
    return ok;
}

SDL_Surface* loadImageFile(const std::string& path) { return loadCheckedImage(path); }

SdlBackend::SdlBackend(SDL_Renderer* renderer, AudioBackend* audio, Uint32 targetFormat)
    : renderer_(renderer), audio_(audio), painter_(renderer, targetFormat) {}

bool SdlBackend::decodeImageMemory(const std::vector<uint8_t>& bytes, int& width, int& height,
                                   std::vector<uint8_t>& rgba) {
    return decodeImageBytes(bytes, width, height, rgba);
}

void SdlBackend::render(const DrawList& list) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    painter_.drawFrame(list, w, h);
    if (overlay_) overlay_(renderer_, list);
}

void SdlBackend::present(const DrawList& list) {
    render(list);
    SDL_RenderPresent(renderer_);
    if (++presented_ == 1 && firstPresent_) firstPresent_();
}

}  // namespace engine::sdl
