// Drawing a frame's quads with one SDL renderer: texture uploads, blend modes and batched geometry.
#pragma once

#include <SDL.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/draw_list.h"

namespace engine::sdl {

// Uploads live with the painter, keyed by the engine texture's id: each image file is decoded once, on its
// first draw, and converted to the render target's own pixel format, so the renderer copies pixels
// straight instead of converting every one of them every frame.
class QuadPainter {
public:
    // `targetFormat`: the pixel format of what the renderer draws into (the window's, or the surface of
    // a software renderer); unknown means the window's, or 32-bit ARGB without a window.
    explicit QuadPainter(SDL_Renderer* renderer, Uint32 targetFormat = SDL_PIXELFORMAT_UNKNOWN);
    ~QuadPainter();
    QuadPainter(const QuadPainter&) = delete;
    QuadPainter& operator=(const QuadPainter&) = delete;

    // Draws the list with the view stretched over the whole output in x and y independently. Neither
    // clears nor presents.
    void draw(const DrawList& list);
    void draw(const DrawList& list, int outputWidth, int outputHeight);

    // The renderer's texture for an engine texture, uploaded on first use; a placeholder, or an image
    // that cannot be read back, comes out as magenta and black checks.
    SDL_Texture* textureFor(const Texture* texture);
    // The SDL blend mode used for an engine blend mode on this renderer (custom modes where supported).
    SDL_BlendMode blendFor(BlendMode mode);

    // Geometry calls made by the last draw (a batch is one call).
    int lastDrawCalls() const { return drawCalls_; }
    SDL_Renderer* renderer() const { return renderer_; }
    // The format textures are uploaded in: the target's, with an alpha channel.
    Uint32 textureFormat() const { return textureFormat_; }
    // Textures uploaded so far for the textures now in use (a straight and a premultiplied copy count once).
    size_t uploads() const { return uploads_.size(); }

private:
    struct Upload {
        SDL_Texture* straight = nullptr;  // null once the image turned out unreadable
        SDL_Texture* premultiplied = nullptr;
    };
    Upload& uploadFor(const Texture* texture);
    SDL_Surface* pixelsOf(const Texture* texture);
    SDL_Texture* upload(const Texture* texture, bool premultiply);
    // The texture with its colours multiplied by alpha, for the custom blend modes.
    SDL_Texture* premultipliedFor(const Texture* texture);
    SDL_Texture* checks();
    void forgetUploads();
    void flush(SDL_Texture* texture, SDL_BlendMode blend);

    SDL_Renderer* renderer_;
    Uint32 textureFormat_;
    std::unordered_map<uint64_t, Upload> uploads_;
    uint64_t generation_ = 0;
    SDL_Texture* checks_ = nullptr;
    SDL_BlendMode modes_[3];
    bool resolved_[3] = {false, false, false};
    bool custom_[3] = {false, false, false};
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    float sx_ = 1, sy_ = 1, viewHeight_ = 320;
    int drawCalls_ = 0;
};

}  // namespace engine::sdl
