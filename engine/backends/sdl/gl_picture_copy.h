// Copying the painter's kept picture with a framebuffer blit where SDL draws with desktop OpenGL.
#pragma once

#include <SDL.h>

namespace engine::sdl {

// SDL_RenderCopy sends a copy through the fragment shader like any textured quad: with OpenGL running on
// the processor (llvmpipe) a full-screen one costs every pixel's texture fetch and conversion, on every
// raster thread. A blit of one texture into a target of the same format is a plain copy of memory there,
// and a copy engine's job on a graphics card. The pixels are the same: the kept picture is copied one to
// one, without filtering or blending.
class GlPictureCopy {
public:
    // Whether the renderer is SDL's desktop OpenGL one, on OpenGL 3 or later (framebuffer blits, and
    // textures of any size, so SDL's own are plain 2D ones).
    explicit GlPictureCopy(SDL_Renderer* renderer);
    ~GlPictureCopy();
    GlPictureCopy(const GlPictureCopy&) = delete;
    GlPictureCopy& operator=(const GlPictureCopy&) = delete;

    bool available() const { return available_; }
    void setEnabled(bool on) { enabled_ = on; }
    // Draws `picture`, a target texture of width x height, over the renderer's viewport of the same size
    // at scale 1, as SDL_RenderCopy(picture, nullptr, nullptr) with blending off would, after what SDL
    // has queued; whether it did (when not, nothing was drawn: clipping, a scaled or multisampled target,
    // an OpenGL error, which turns the blit off for good).
    bool copy(SDL_Texture* picture, int width, int height);
    // The picture is about to be destroyed (a new one may come at the same address).
    void forget(const SDL_Texture* picture);

private:
    bool attach(SDL_Texture* picture);

    SDL_Renderer* renderer_;
    bool available_ = false, enabled_ = true;
    unsigned framebuffer_ = 0;  // ours, reading the picture attached to it
    const SDL_Texture* attached_ = nullptr;
    struct Functions;
    const Functions* gl_ = nullptr;
};

}  // namespace engine::sdl
