// Offscreen screenshots: the frame drawn by SDL's software renderer into a surface and saved as PNG.
#include "engine/backends/sdl/screenshot.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <vector>

#include "engine/backends/sdl/quad_painter.h"

namespace engine::sdl {

namespace {

// The PNG encoder writes through an SDL stream; this one collects the bytes in memory.
bool collectPng(SDL_Surface* surface, std::vector<uint8_t>& out) {
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) return false;
    // The stream borrows the caller's vector and reaches it again through this pointer, so `out`
    // must outlive the stream.
    rw->hidden.unknown.data1 = &out;
    rw->size = [](SDL_RWops* c) -> Sint64 {
        return Sint64(static_cast<std::vector<uint8_t>*>(c->hidden.unknown.data1)->size());
    };
    // The stream can only grow: a seek ignores the offset asked for and reports the end, which is
    // where write appends.
    rw->seek = [](SDL_RWops* c, Sint64, int) -> Sint64 {
        return Sint64(static_cast<std::vector<uint8_t>*>(c->hidden.unknown.data1)->size());
    };
    rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    rw->write = [](SDL_RWops* c, const void* p, size_t size, size_t n) -> size_t {
        auto* v = static_cast<std::vector<uint8_t>*>(c->hidden.unknown.data1);
        const auto* b = static_cast<const uint8_t*>(p);
        v->insert(v->end(), b, b + size * n);
        // SDL counts items here, not bytes: size 4 with n 3 appends 12 bytes and returns 3.
        return n;
    };
    rw->close = [](SDL_RWops* c) -> int {
        SDL_FreeRW(c);
        return 0;
    };
    // The final 1 hands the stream to SDL_image, which closes it through the callback above; `rw`
    // must not be used afterwards.
    const bool ok = IMG_SavePNG_RW(surface, rw, 1) == 0;
    return ok && !out.empty();
}

// The frame drawn into a new surface by the software renderer; null with `error` when that fails.
SDL_Surface* drawToSurface(const DrawList& list, int width, int height, std::string& error) {
    if (width <= 0 || height <= 0) {
        error = "screenshot size " + std::to_string(width) + " x " + std::to_string(height) + " is empty";
        return nullptr;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        error = std::string("cannot make a screenshot surface: ") + SDL_GetError();
        return nullptr;
    }
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (!renderer) {
        error = std::string("cannot make a software renderer: ") + SDL_GetError();
        SDL_FreeSurface(surface);
        return nullptr;
    }
    {
        // The braces end the painter's life before the renderer it was built on is destroyed.
        QuadPainter painter(renderer, surface->format->format);
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        // Whatever the list leaves uncovered comes out opaque black rather than the transparent
        // zeros of a new surface.
        SDL_RenderClear(renderer);
        painter.draw(list, width, height);
        // Draws may still be queued in the renderer; the flush puts their pixels into the surface
        // before the renderer goes.
        SDL_RenderFlush(renderer);
    }
    // A software renderer does not own its surface, so the picture survives this call and the
    // caller must free it.
    SDL_DestroyRenderer(renderer);
    return surface;
}

}  // namespace

bool encodeSurfacePng(SDL_Surface* surface, std::vector<uint8_t>& png) {
    // The stream appends, so old bytes would end up in front of the new PNG and would also defeat
    // the check for empty output.
    png.clear();
    return collectPng(surface, png);
}

bool encodeScreenshot(const DrawList& list, int width, int height, std::vector<uint8_t>& png,
                      std::string& error) {
    // Cleared before drawing too, so a failed draw does not leave the caller with an earlier
    // picture.
    png.clear();
    SDL_Surface* surface = drawToSurface(list, width, height, error);
    if (!surface) return false;
    const bool ok = encodeSurfacePng(surface, png);
    if (!ok) error = std::string("cannot encode the screenshot: ") + SDL_GetError();
    SDL_FreeSurface(surface);
    return ok;
}

bool drawOffscreen(const DrawList& list, int width, int height, std::string& error) {
    SDL_Surface* surface = drawToSurface(list, width, height, error);
    // SDL_FreeSurface accepts null, so a failed draw needs no branch of its own.
    SDL_FreeSurface(surface);
    return surface != nullptr;
}

bool writeScreenshot(const DrawList& list, int width, int height, const std::string& path,
                     std::string& error) {
    SDL_Surface* surface = drawToSurface(list, width, height, error);
    if (!surface) return false;
    std::vector<uint8_t> png;
    bool ok = encodeSurfacePng(surface, png);
    if (!ok) error = "cannot encode screenshot " + path + ": " + SDL_GetError();
    SDL_FreeSurface(surface);
    // The file is opened, and so truncated, only once the whole PNG is in memory; a failed draw or
    // encode leaves an existing file as it was.
    if (ok) {
        // Written and closed here, so that a full disk or a bad path is reported, not taken for success.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
        out.close();
        // Stream failure bits stick, so this one test covers the open, the write and the close.
        ok = bool(out);
        if (!ok) error = "cannot write screenshot " + path + ": " + std::strerror(errno);
    }
    return ok;
}

}  // namespace engine::sdl
