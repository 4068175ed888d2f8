// The SDL backend of the desktop player: images decoded with SDL_image, frames drawn with an SDL renderer.
#include "engine/backends/sdl/sdl_backend.h"

#include <SDL_image.h>

#include <cstring>

#include "engine/image_check.h"

namespace engine::sdl {

namespace {

bool copyRgba(SDL_Surface* surface, int& width, int& height, std::vector<uint8_t>& rgba) {
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (!converted) return false;
    width = converted->w;
    height = converted->h;
    // Widened before multiplying: 30000 x 30000 pixels at 4 bytes is 3.6 billion, more than an int
    // holds.
    rgba.resize(size_t(width) * size_t(height) * 4);
    SDL_LockSurface(converted);
    // Rows are copied one by one because a surface may pad them to its pitch, while `rgba` is
    // packed: with width 5, row 2 starts at byte 40 whatever the pitch.
    for (int y = 0; y < height; ++y)
        std::memcpy(rgba.data() + size_t(y) * size_t(width) * 4,
                    static_cast<const uint8_t*>(converted->pixels) + size_t(y) * size_t(converted->pitch),
                    size_t(width) * 4);
    SDL_UnlockSurface(converted);
    SDL_FreeSurface(converted);
    return true;
}

// Shared by all loads from files; while it is null, they decode the bytes themselves.
ImageSource imageSource = nullptr;

// The image checked before a pixel is decoded, then decoded from the bytes read; null with `why` when
// missing, damaged or too large.
SDL_Surface* loadCheckedImage(const std::string& path, std::string& why) {
    std::vector<uint8_t> bytes;
    if (!readImageFile(path, bytes, &why)) return nullptr;
    int w = 0, h = 0;
    ImageFormat format;
    if (!checkImageBytes(bytes, false, format, w, h, why)) return nullptr;  // image files are PNG only
    // The file has been read and checked even when the source supplies the picture. A surface
    // whose size differs from the checked one is freed, and the bytes are decoded instead.
    if (imageSource) {
        if (SDL_Surface* s = imageSource(path)) {
            if (s->w == w && s->h == h) return s;
            SDL_FreeSurface(s);
        }
    }
    // The stream reads `bytes` in place without a copy, so the vector has to stay alive and
    // unchanged until the load returns.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    SDL_Surface* s = rw ? IMG_LoadTyped_RW(rw, 1, imageTypeName(format)) : nullptr;
    if (s && (s->w != w || s->h != h)) {
        SDL_FreeSurface(s);
        s = nullptr;
    }
    if (!s) why = std::string("not decodable: ") + IMG_GetError();
    return s;
}

}  // namespace

bool decodeImageBytes(const std::vector<uint8_t>& bytes, int& width, int& height,
                      std::vector<uint8_t>& rgba) {
    int w = 0, h = 0;
    ImageFormat format;
    std::string why;
    if (!checkImageBytes(bytes, true, format, w, h, why)) return false;  // before a pixel is decoded
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    if (!rw) return false;
    SDL_Surface* s = IMG_LoadTyped_RW(rw, 1, imageTypeName(format));
    if (!s) return false;
    // The size is compared before copyRgba runs, and copyRgba writes nothing until its conversion
    // succeeds, so the outputs are untouched whenever this returns false.
    bool ok = s->w == w && s->h == h && copyRgba(s, width, height, rgba);
    SDL_FreeSurface(s);
    return ok;
}

SDL_Surface* loadImageFile(const std::string& path, std::string* why) {
    std::string problem;
    SDL_Surface* s = loadCheckedImage(path, problem);
    // `why` is optional and is written only on failure; a successful load leaves its old text. The
    // returned surface is the caller's to free.
    if (!s && why) *why = problem;
    return s;
}

void setImageSource(ImageSource source) { imageSource = source; }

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
    // Runs after the frame so that it lands on top of it.
    if (overlay_) overlay_(renderer_, list);
}

void SdlBackend::present(const DrawList& list) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    SDL_Texture* target = SDL_GetRenderTarget(renderer_);
    // A frame equal to the one on screen is skipped. An overlay rules that out, since what it
    // draws is not part of the compared list, and so does a changed size or render target. The
    // count comes first because nothing has been stored to compare with before the first present.
    if (presented_ > 0 && !overlay_ && !painter_.repaintPending() && w == shownWidth_ && h == shownHeight_ &&
        target == shownTarget_ && sameQuads(list, shown_))
        return;
    render(list);
    SDL_RenderPresent(renderer_);
    // Kept as a copy for the next call's comparison, and updated only when a frame was really
    // presented.
    shown_ = list;
    shownTarget_ = target;
    shownWidth_ = w;
    shownHeight_ = h;
    // Skipped frames do not count, so the callback runs once, after the first frame has been
    // handed to the screen.
    if (++presented_ == 1 && firstPresent_) firstPresent_();
}

}  // namespace engine::sdl
