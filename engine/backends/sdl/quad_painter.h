// Drawing a frame's quads with one SDL renderer: texture uploads, blend modes and batched geometry.
#pragma once

#include <SDL.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/backends/sdl/dirty_tiles.h"
#include "engine/backends/sdl/gl_picture_copy.h"
#include "engine/backends/sdl/lifted_stills.h"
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
    // A whole frame: the output cleared to opaque black, then the list. The run of quads at the bottom
    // of the list that has stood still for two frames is kept as a picture of its own once it covers
    // enough pixels to be worth one (a single full-screen backdrop does), and copied in one go, so a
    // still backdrop costs one copy however many quads make it; the picture is the same to the bit,
    // because those quads are drawn the same way onto the same black.
    void drawFrame(const DrawList& list, int outputWidth, int outputHeight);
    // Whether drawFrame keeps that picture (on by default).
    void setLayerCache(bool on);
    // Quads of the last drawFrame that came from the kept picture.
    int lastCachedQuads() const { return lastCached_; }
    // Of the quads above that run, those the last drawFrame took from a second kept picture: still ones
    // that nothing drawn before them touches (see LiftedStills), kept once they cover enough pixels.
    // Whole frames only: with dirty rectangles on, the changed tiles paint them.
    int lastLiftedQuads() const { return lastLifted_; }

    // Dirty rectangles (off by default), for a target that keeps its pixels from one frame to the next
    // (a software renderer's surface): drawFrame then paints only the tiles where this frame's quads
    // differ from the last one's, restoring them from the kept picture and drawing every quad that
    // touches them, whole. The pixels are those of a full frame.
    void setDirtyRects(bool on);
    // The host painted over this part of the output after the last drawFrame (an overlay): the next
    // frame paints it again.
    void touched(const SDL_Rect& r);
    // The next drawFrame paints the whole output (the target lost its pixels: a new window surface).
    void repaintAll() { repaintAll_ = true; }
    // Whether the host asked for a part or all of the output to be painted again.
    bool repaintPending() const { return repaintAll_ || !touched_.empty(); }
    // What the last drawFrame painted, in output pixels: to be shown, and nothing else changed.
    const std::vector<SDL_Rect>& lastPainted() const { return painted_; }
    // Whether it painted the whole output.
    bool lastPaintedAll() const { return paintedAll_; }

    // Whether quads of images without transparency, at full opacity, are copied without blending (on by
    // default; the same pixels, fewer operations each).
    void setOpaqueCopies(bool on) { opaqueCopies_ = on; }
    // Whether, with dirty rectangles on a software renderer, a still image blended over changed tiles
    // is kept stretched to its place and copied into those tiles only, instead of drawn whole (on by
    // default). Stretching and then blending unscaled gives the pixels of the stretched blend there.
    void setStretchedStills(bool on);
    // Pieces of such kept images the last drawFrame copied.
    int lastStretchedCopies() const { return stretchedCopies_; }
    // Whether a whole frame's kept picture is copied with an OpenGL framebuffer blit where SDL draws with
    // desktop OpenGL (on by default; elsewhere it is always drawn as a textured quad).
    void setBlitCopies(bool on) { blit_.setEnabled(on); }
    // Whether the last drawFrame copied the kept picture that way.
    bool lastBlitCopy() const { return blitted_; }

    // The renderer's texture for an engine texture, uploaded on first use; a placeholder, or an image
    // that cannot be read back, comes out as magenta and black checks.
    SDL_Texture* textureFor(const Texture* texture);
    // Uploads ahead what drawing this quad will take (its image, or the premultiplied copy its blend mode
    // draws with), as its first draw would, one step a call (a new image is decoded by one call and sent
    // by the next); whether anything was done now.
    bool prepare(const DrawQuad& quad);
    // The SDL blend mode used for an engine blend mode on this renderer (custom modes where supported).
    SDL_BlendMode blendFor(BlendMode mode);

    // Geometry calls made by the last draw (a batch is one call).
    int lastDrawCalls() const { return drawCalls_; }
    SDL_Renderer* renderer() const { return renderer_; }
    // The format textures are uploaded in: the target's, with an alpha channel.
    Uint32 textureFormat() const { return textureFormat_; }
    // Textures uploaded so far for the textures now in use (a straight and a premultiplied copy count once).
    size_t uploads() const { return uploads_.size(); }
    // Lets go of the renderer's copies of one engine texture (uploaded again if it is drawn again).
    void forgetTexture(uint64_t id);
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
    // The texture's pixels in the upload format (premultiplied if asked), and whether all are opaque.
    SDL_Surface* decode(const Texture* texture, bool premultiply, bool* opaque);
    SDL_Texture* upload(const Texture* texture, bool premultiply, bool* opaque = nullptr);
    // Whether the quad paints every pixel of the view with full alpha, hiding all that is under it.
    bool coversView(const DrawQuad& q, float width, float height);
    // The texture with its colours multiplied by alpha, for the custom blend modes.
    SDL_Texture* premultipliedFor(const Texture* texture);
    SDL_Texture* checks();
    void forgetUploads();
    void destroy(Upload& u);
    void flush(SDL_Texture* texture, SDL_BlendMode blend);
    void begin(const DrawList& list, int outputWidth, int outputHeight);
    // The quads in view that nothing opaque hides, in drawing order.
    void cull(const DrawList& list);
    void drawQuads(const DrawQuad* const* first, const DrawQuad* const* last);
    bool rebuildCache(size_t quads, int outputWidth, int outputHeight);
    void dropCache();
    // Checks the lifted picture against this frame (the kept run ends at `from`) and now and then looks
    // for more to lift.
    void liftStills(size_t from, int outputWidth, int outputHeight);
    // The kept run's picture with the chosen quads drawn over it.
    bool paintLifted(int outputWidth, int outputHeight);
    void dropLifted();
    // Output pixels a quad may colour (its bounds, a pixel wider on each side).
    SDL_Rect boundsOf(const DrawQuad& q) const;
    // Whether the quads from `from` on can be painted into the changed tiles only, which it marks.
    bool findChanges(size_t from, int outputWidth, int outputHeight);
    void paintChanges(size_t from);
    // Whether a quad covers its pixels fully and can be copied without blending.
    bool copiesOpaque(const DrawQuad& q);
    // Whether a quad can be drawn cut to any rectangles through a kept stretched copy, and where it lies.
    bool clippable(const DrawQuad& q, SDL_Rect& box);
    // The quad stretched onto transparent pixels the size of its box; null past the budget.
    SDL_Texture* stretchedFor(const DrawQuad& q, const SDL_Rect& box);
    void dropStretched();

    SDL_Renderer* renderer_;
    Uint32 targetFormat_;
    Uint32 textureFormat_;
    std::unordered_map<uint64_t, Upload> uploads_;
    // Images prepare() decoded and has not sent yet, by texture id: the next upload of each takes them.
    struct Staged {
        SDL_Surface* surface = nullptr;
        bool opaque = false;
    };
    std::unordered_map<uint64_t, Staged> staged_;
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
    size_t stillBefore_ = 0;  // how long the still run was a frame ago
    int lastCached_ = 0;
    uint64_t cacheBuilds_ = 0;  // pictures of the run made so far
    // The lifted stills: which ones, their picture, the run's picture it was made over, which quads of
    // this frame it shows, and when to look again.
    LiftedStills lifted_;
    SDL_Texture* liftedPicture_ = nullptr;
    uint64_t liftedOver_ = 0, liftedAt_ = 0, nextLift_ = 0;
    int liftBackOff_ = 0;
    std::vector<uint8_t> shownLifted_;
    std::vector<DrawQuad> liftChoice_;
    int lastLifted_ = 0;
    GlPictureCopy blit_;
    bool blitted_ = false;
    bool opaqueCopies_ = true;
    // Dirty rectangles: on or off, the tiles to paint, whether the target holds the last frame.
    bool dirtyOn_ = false;
    bool repaintAll_ = true;
    DirtyTiles dirty_;
    std::vector<SDL_Rect> touched_, painted_;
    bool paintedAll_ = true;
    std::vector<const DrawQuad*> toPaint_;
    // Finding the quads to paint: each one's tiles, the quads under each tile (firstOfTile_ indexes
    // quadsOfTile_), the tiles still to follow and the quads chosen.
    struct Span {
        int x0 = 0, y0 = 0, x1 = -1, y1 = -1;
        bool inside = false;
    };
    std::vector<Span> spans_;
    std::vector<size_t> firstOfTile_, fill_;
    std::vector<uint32_t> quadsOfTile_;
    std::vector<int> pending_;
    std::vector<uint8_t> chosen_, changed_;
    // For each quad drawn through a kept stretched copy (found with the changed tiles), that copy and
    // where it lies; no picture for the others.
    struct Clipped {
        SDL_Texture* picture = nullptr;
        SDL_Rect box{};
    };
    std::vector<Clipped> clipped_;
    // Still images kept stretched, each with its quad, the placing it was made at and its box.
    struct Stretched {
        DrawQuad quad;
        float sx = 1, sy = 1, viewHeight = 0;
        SDL_Rect box{};
        SDL_Texture* picture = nullptr;
        uint64_t lastFrame = 0;
    };
    bool software_ = false;
    bool stretchedOn_ = true;
    std::vector<Stretched> stretched_;
    size_t stretchedBytes_ = 0;
    int stretchedCopies_ = 0;
};

}  // namespace engine::sdl
