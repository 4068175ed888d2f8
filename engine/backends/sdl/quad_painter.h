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
    // clears nor presents. Quads wholly outside the view are skipped: they would colour no pixel.
    void draw(const DrawList& list);
    void draw(const DrawList& list, int outputWidth, int outputHeight);
    // A whole frame: the output cleared to opaque black, then the list. The longest run of quads at the
    // bottom of the list that the previous frame drew the same is kept as a picture of its own and
    // copied in one go, so a still backdrop costs one copy however many quads make it; the picture is
    // the same to the bit, because those quads are drawn the same way onto the same black.
    void drawFrame(const DrawList& list, int outputWidth, int outputHeight);
    // Whether drawFrame keeps that picture (on by default).
    void setLayerCache(bool on);
    // Quads of the last drawFrame that came from the kept picture.
    int lastCachedQuads() const { return lastCached_; }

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
    // Every upload together stays within a budget (64 MiB by default, 4 bytes a pixel; the whole game
    // takes 41): the images drawn longest ago are freed to make room, and uploaded again when drawn again.
    void setUploadBudget(size_t bytes) { uploadBudget_ = bytes; }
    size_t uploadBytes() const { return uploadBytes_; }

private:
    struct Upload {
        SDL_Texture* straight = nullptr;  // null once the image turned out unreadable
        SDL_Texture* premultiplied = nullptr;
        bool opaque = false;     // every pixel of the image has full alpha
        uint64_t lastFrame = 0;  // the last draw that used it
        size_t bytes = 0;        // its pixels, both copies
    };
    bool makeRoom(size_t bytes);
    Upload& uploadFor(const Texture* texture);
    SDL_Surface* pixelsOf(const Texture* texture);
    SDL_Texture* upload(const Texture* texture, bool premultiply, bool* opaque = nullptr);
    // Whether the quad paints every pixel of the view with full alpha, hiding all that is under it.
    bool coversView(const DrawQuad& q, float width, float height);
    // The texture with its colours multiplied by alpha, for the custom blend modes.
    SDL_Texture* premultipliedFor(const Texture* texture);
    SDL_Texture* checks();
    void forgetUploads();
    void flush(SDL_Texture* texture, SDL_BlendMode blend);
    void begin(const DrawList& list, int outputWidth, int outputHeight);
    // The quads in view that nothing opaque hides, in drawing order.
    void cull(const DrawList& list);
    void drawQuads(const DrawQuad* const* first, const DrawQuad* const* last);
    bool rebuildCache(size_t quads, int outputWidth, int outputHeight);
    void dropCache();

    SDL_Renderer* renderer_;
    Uint32 targetFormat_;
    Uint32 textureFormat_;
    std::unordered_map<uint64_t, Upload> uploads_;
    size_t uploadBytes_ = 0, uploadBudget_ = size_t(64) << 20;
    uint64_t frame_ = 0;
    uint64_t generation_ = 0;
    SDL_Texture* checks_ = nullptr;
    SDL_BlendMode modes_[3];
    bool resolved_[3] = {false, false, false};
    bool custom_[3] = {false, false, false};
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    float sx_ = 1, sy_ = 1, viewWidth_ = 480, viewHeight_ = 320;
    int drawCalls_ = 0;
    std::vector<const DrawQuad*> inView_;
    // The layer cache: the picture of the first quads of a frame on black, the quads it shows, and the
    // quads in view of the previous frame.
    bool cacheOn_ = true;
    SDL_Texture* cache_ = nullptr;
    int cacheWidth_ = 0, cacheHeight_ = 0;
    std::vector<DrawQuad> cached_, previous_;
    int lastCached_ = 0;
};

}  // namespace engine::sdl
