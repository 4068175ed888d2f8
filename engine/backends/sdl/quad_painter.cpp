// Drawing a frame's quads with one SDL renderer: texture uploads, blend modes and batched geometry.
#include "engine/backends/sdl/quad_painter.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/backends/sdl/lifted_stills.h"
#include "engine/backends/sdl/sdl_backend.h"
#include "engine/log.h"

namespace engine::sdl {

namespace {

constexpr int kCheckCell = 8;  // pixels per check of the placeholder

SDL_BlendMode customMode(BlendMode mode) {
    switch (mode) {
        case BlendMode::Additive:  // GL (ONE, ONE)
            return SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE,
                                              SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
                                              SDL_BLENDFACTOR_ONE, SDL_BLENDOPERATION_ADD);
        case BlendMode::Premultiplied:  // GL (ONE, ONE_MINUS_SRC_ALPHA)
            return SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA,
                                              SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
                                              SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
        case BlendMode::Alpha:
        default:
            return SDL_BLENDMODE_BLEND;
    }
}

// The nearest built-in mode, for renderers (the software one among them) without custom modes.
SDL_BlendMode fallbackMode(BlendMode mode) {
    return mode == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
}

// Our images keep straight alpha, while the (1, 1) and (1, 771) blend functions of particle files are
// meant for images whose colours are already multiplied by their alpha. Either way the picture is
// the one those files were made for: with custom modes the texture is a premultiplied copy and the
// vertex colour carries its alpha in its colour; with the built-in fallbacks (additive with source
// alpha, plain blending) the straight texture is used and the vertex colour is straight.
SDL_Color vertexColour(const DrawVertex& v, BlendMode mode, bool custom) {
    if (mode == BlendMode::Additive && custom)
        return SDL_Color{uint8_t((v.r * v.a + 127) / 255), uint8_t((v.g * v.a + 127) / 255),
                         uint8_t((v.b * v.a + 127) / 255), v.a};
    if (mode == BlendMode::Premultiplied && !custom) {
        if (v.a == 0) return SDL_Color{0, 0, 0, 0};
        auto straight = [&](uint8_t c) { return uint8_t(std::min(255, (c * 255 + v.a / 2) / v.a)); };
        return SDL_Color{straight(v.r), straight(v.g), straight(v.b), v.a};
    }
    return SDL_Color{v.r, v.g, v.b, v.a};
}

// Textures need alpha even where the target has none: the same channel order with alpha in the unused
// byte, which SDL blends onto the target without converting.
Uint32 withAlpha(Uint32 format) {
    if (SDL_ISPIXELFORMAT_ALPHA(format) && SDL_BITSPERPIXEL(format) == 32) return format;
    switch (format) {
        case SDL_PIXELFORMAT_RGB888:
            return SDL_PIXELFORMAT_ARGB8888;
        case SDL_PIXELFORMAT_BGR888:
            return SDL_PIXELFORMAT_ABGR8888;
        case SDL_PIXELFORMAT_RGBX8888:
            return SDL_PIXELFORMAT_RGBA8888;
        case SDL_PIXELFORMAT_BGRX8888:
            return SDL_PIXELFORMAT_BGRA8888;
        default:
            return SDL_PIXELFORMAT_ARGB8888;
    }
}

Uint32 targetFormatOf(SDL_Renderer* renderer, Uint32 given) {
    if (given != SDL_PIXELFORMAT_UNKNOWN) return given;
    SDL_Window* window = renderer ? SDL_RenderGetWindow(renderer) : nullptr;
    Uint32 format = window ? SDL_GetWindowPixelFormat(window) : Uint32(SDL_PIXELFORMAT_UNKNOWN);
    return format == SDL_PIXELFORMAT_UNKNOWN ? Uint32(SDL_PIXELFORMAT_ARGB8888) : format;
}

// Pixels a still run must add to the kept picture to be worth drawing it again: this share of the output.
constexpr int kCacheGainShare = 32;
// Past this share of the output in changed tiles, one copy of the whole picture beats the pieces.
constexpr double kMostlyChanged = 0.9;
// Bounds are clamped to this, so a quad far outside the view still gives a valid rectangle.
constexpr float kFarPixels = float(1 << 24);
// What the kept stretched images may take together, and how long one unused is kept.
constexpr size_t kStretchedBudget = size_t(16) << 20;
constexpr uint64_t kStretchedFrames = 120;

// How often (in frames) the still quads above the moving ones are looked for, and how much longer the
// wait grows each time a lifted picture stopped fitting soon after it was made.
constexpr uint64_t kLiftEvery = 16;
constexpr int kLiftBackOffs = 5;
constexpr uint64_t kLiftLasting = 256;

bool outsideView(const DrawQuad& q, float width, float height) {
    bool left = true, right = true, below = true, above = true;
    for (const DrawVertex& v : q.v) {
        left = left && v.x <= 0;
        right = right && v.x >= width;
        below = below && v.y <= 0;
        above = above && v.y >= height;
    }
    return left || right || below || above;
}

}  // namespace

QuadPainter::QuadPainter(SDL_Renderer* renderer, Uint32 targetFormat)
    : renderer_(renderer),
      targetFormat_(targetFormatOf(renderer, targetFormat)),
      textureFormat_(withAlpha(targetFormat_)),
      blit_(renderer) {
    for (auto& m : modes_) m = SDL_BLENDMODE_BLEND;
    SDL_RendererInfo info{};
    software_ = renderer && SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
}

QuadPainter::~QuadPainter() {
    dropCache();
    dropStretched();
    forgetUploads();
    if (checks_) SDL_DestroyTexture(checks_);
}

void QuadPainter::destroy(Upload& u) {
    if (u.premultiplied && u.premultiplied != u.straight) SDL_DestroyTexture(u.premultiplied);
    if (u.straight) SDL_DestroyTexture(u.straight);
    u = Upload{};
}

void QuadPainter::forgetUploads() {
    for (auto& [id, u] : uploads_) destroy(u);
    uploads_.clear();
    uploadBytes_ = 0;
    for (auto& [id, decoded] : staged_) SDL_FreeSurface(decoded.surface);
    staged_.clear();
}

// The kept picture holds pixels, not textures: it stays right without the uploads it was drawn from.
void QuadPainter::forgetTexture(uint64_t id) {
    if (auto decoded = staged_.find(id); decoded != staged_.end()) {
        SDL_FreeSurface(decoded->second.surface);
        staged_.erase(decoded);
    }
    auto it = uploads_.find(id);
    if (it == uploads_.end()) return;
    uploadBytes_ -= it->second.bytes;
    destroy(it->second);
    uploads_.erase(it);
    dropStretched();  // another image may come under that id
}

SDL_Texture* QuadPainter::checks() {
    if (checks_) return checks_;
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormat(0, kPlaceholderSize, kPlaceholderSize, 32, textureFormat_);
    if (!s) return nullptr;
    const Uint32 magenta = SDL_MapRGBA(s->format, 255, 0, 255, 255),
                 black = SDL_MapRGBA(s->format, 0, 0, 0, 255);
    for (int y = 0; y < kPlaceholderSize; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < kPlaceholderSize; ++x)
            row[x] = ((x / kCheckCell) + (y / kCheckCell)) % 2 == 0 ? magenta : black;
    }
    checks_ = SDL_CreateTextureFromSurface(renderer_, s);
    SDL_FreeSurface(s);
    // Hard edges at any scale, so the checks read as "missing" rather than as a blur.
    if (checks_) SDL_SetTextureScaleMode(checks_, SDL_ScaleModeNearest);
    return checks_;
}

// Straight RGBA pixels of the texture, decoded here and only here; null when there are none.
SDL_Surface* QuadPainter::pixelsOf(const Texture* texture) {
    if (!texture->rgba.empty() && texture->width > 0 && texture->height > 0 &&
        texture->rgba.size() >= size_t(texture->width) * size_t(texture->height) * 4) {
        SDL_Surface* view = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(texture->rgba.data()),
                                                               texture->width, texture->height, 32,
                                                               texture->width * 4, SDL_PIXELFORMAT_RGBA32);
        if (!view) return nullptr;
        SDL_Surface* copy = SDL_DuplicateSurface(view);
        SDL_FreeSurface(view);
        return copy;
    }
    if (texture->path.empty()) return nullptr;
    std::string why;
    SDL_Surface* surface = loadImageFile(texture->path, &why);
    // The file was there when the game loaded it.
    if (!surface)
        logEngineError("cannot draw image " + texture->path + ": " +
                       (why == "missing" ? "the file is gone" : why));
    return surface;
}

SDL_Surface* QuadPainter::decode(const Texture* texture, bool premultiply, bool* opaque) {
    SDL_Surface* surface = pixelsOf(texture);
    if (!surface) return nullptr;
    if (premultiply) {
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(surface);
        if (!rgba) return nullptr;
        surface = rgba;
        SDL_LockSurface(surface);
        for (int y = 0; y < surface->h; ++y) {
            uint8_t* p = static_cast<uint8_t*>(surface->pixels) + y * surface->pitch;
            for (int x = 0; x < surface->w; ++x, p += 4)
                for (int c = 0; c < 3; ++c) p[c] = uint8_t((p[c] * p[3] + 127) / 255);
        }
        SDL_UnlockSurface(surface);
    }
    if (surface->format->format != textureFormat_) {
        SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, textureFormat_, 0);
        SDL_FreeSurface(surface);
        if (!converted) return nullptr;
        surface = converted;
    }
    if (opaque) {
        const Uint32 alpha = surface->format->Amask;
        bool all = alpha != 0 && SDL_LockSurface(surface) == 0;
        for (int y = 0; all && y < surface->h; ++y) {
            const auto* row = reinterpret_cast<const Uint32*>(static_cast<const uint8_t*>(surface->pixels) +
                                                              y * surface->pitch);
            for (int x = 0; all && x < surface->w; ++x) all = (row[x] & alpha) == alpha;
        }
        if (alpha != 0) SDL_UnlockSurface(surface);
        *opaque = all;
    }
    return surface;
}

SDL_Texture* QuadPainter::upload(const Texture* texture, bool premultiply, bool* opaque) {
    SDL_Surface* surface = nullptr;
    if (auto it = staged_.find(texture->id); !premultiply && it != staged_.end()) {
        surface = it->second.surface;
        if (opaque) *opaque = it->second.opaque;
        staged_.erase(it);
    }
    if (!surface) surface = decode(texture, premultiply, opaque);
    if (!surface) return nullptr;
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, surface);
    SDL_FreeSurface(surface);
    if (t) SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    return t;
}

// Uploads within the budget: an image that does not fit is made room for by freeing the ones drawn
// longest ago (never one of this frame's, which a pending batch may use), and is loaded again when next
// drawn after its own eviction. What this frame alone cannot fit is drawn as the placeholder's checks.
bool QuadPainter::makeRoom(size_t bytes) {
    while (uploadBytes_ + bytes > uploadBudget_) {
        auto oldest = uploads_.end();
        for (auto it = uploads_.begin(); it != uploads_.end(); ++it)
            if (it->second.bytes > 0 && it->second.lastFrame < frame_ &&
                (oldest == uploads_.end() || it->second.lastFrame < oldest->second.lastFrame))
                oldest = it;
        if (oldest == uploads_.end()) return false;
        Upload& u = oldest->second;
        if (u.premultiplied && u.premultiplied != u.straight) SDL_DestroyTexture(u.premultiplied);
        if (u.straight) SDL_DestroyTexture(u.straight);
        uploadBytes_ -= u.bytes;
        uploads_.erase(oldest);
    }
    return true;
}

QuadPainter::Upload& QuadPainter::uploadFor(const Texture* texture) {
    if (auto it = uploads_.find(texture->id); it != uploads_.end()) {
        it->second.lastFrame = frame_;
        return it->second;
    }
    const size_t bytes = size_t(std::max(texture->width, 1)) * size_t(std::max(texture->height, 1)) * 4;
    if (!makeRoom(bytes)) {
        static bool told = false;  // once a process: the budget is a property of the whole run
        if (!told)
            logEngineError("image \"" + texture->file +
                           "\" drawn as the placeholder: the images of one frame go past the " +
                           std::to_string(uploadBudget_ >> 20) + " MiB they may take");
        told = true;
        static Upload none;  // nothing uploaded: the checks, and another try next frame
        none = Upload{};
        return none;
    }
    Upload& u = uploads_[texture->id];
    u.straight = upload(texture, false, &u.opaque);
    u.lastFrame = frame_;
    u.bytes = u.straight ? bytes : 0;
    uploadBytes_ += u.bytes;
    return u;
}

SDL_Texture* QuadPainter::textureFor(const Texture* texture) {
    if (!texture) return nullptr;
    if (texture->placeholder) return checks();
    SDL_Texture* straight = uploadFor(texture).straight;
    return straight ? straight : checks();
}

bool QuadPainter::prepare(const DrawQuad& quad) {
    if (!quad.texture || quad.texture->placeholder) return false;
    blendFor(quad.blend);
    const bool custom = custom_[static_cast<int>(quad.blend)];
    const uint64_t id = quad.texture->id;
    const auto it = uploads_.find(id);
    const bool had = it != uploads_.end() && (!custom || it->second.premultiplied || !it->second.straight);
    if (had) return false;
    // Decoding an image and sending it to the renderer take about as long as each other: one per call.
    if (it == uploads_.end() && !staged_.count(id)) {
        Staged decoded;
        decoded.surface = decode(quad.texture, false, &decoded.opaque);
        if (decoded.surface) {
            staged_[id] = decoded;
            return true;
        }
    }
    if (custom)
        premultipliedFor(quad.texture);
    else
        textureFor(quad.texture);
    return true;
}

SDL_Texture* QuadPainter::premultipliedFor(const Texture* texture) {
    if (!texture) return nullptr;
    if (texture->placeholder) return checks();  // the checks are opaque: the same either way
    Upload& u = uploadFor(texture);
    if (!u.straight) return checks();
    if (!u.premultiplied) {
        const size_t bytes = u.bytes;
        u.bytes = 0;  // not freed for its own copy
        const bool room = makeRoom(bytes);
        u.bytes = bytes;
        u.premultiplied = room ? upload(texture, true) : nullptr;
        if (u.premultiplied) u.bytes += bytes, uploadBytes_ += bytes;
        if (!u.premultiplied) u.premultiplied = u.straight;
    }
    return u.premultiplied;
}

SDL_BlendMode QuadPainter::blendFor(BlendMode mode) {
    int i = static_cast<int>(mode);
    if (i < 0 || i > 2) return SDL_BLENDMODE_BLEND;
    if (!resolved_[i]) {
        SDL_BlendMode wanted = customMode(mode);
        SDL_Texture* probe = checks();
        bool ok = probe && SDL_SetTextureBlendMode(probe, wanted) == 0 &&
                  SDL_SetRenderDrawBlendMode(renderer_, wanted) == 0;
        modes_[i] = ok ? wanted : fallbackMode(mode);
        custom_[i] = ok && mode != BlendMode::Alpha;
        resolved_[i] = true;
    }
    return modes_[i];
}

void QuadPainter::flush(SDL_Texture* texture, SDL_BlendMode blend) {
    if (indices_.empty()) return;
    if (texture) {
        SDL_SetTextureBlendMode(texture, blend);
    } else {
        SDL_SetRenderDrawBlendMode(renderer_, blend);
    }
    SDL_RenderGeometry(renderer_, texture, vertices_.data(), int(vertices_.size()), indices_.data(),
                       int(indices_.size()));
    ++drawCalls_;
    vertices_.clear();
    indices_.clear();
}

void QuadPainter::draw(const DrawList& list) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    draw(list, w, h);
}

void QuadPainter::begin(const DrawList& list, int outputWidth, int outputHeight) {
    drawCalls_ = 0;
    ++frame_;
    // A cleared texture cache took every texture of the earlier generation with it.
    if (list.textureGeneration != 0 && list.textureGeneration != generation_) {
        dropCache();
        dropStretched();
        forgetUploads();
        generation_ = list.textureGeneration;
    }
    // The changed tiles are found from the last frame's quads, placed with this frame's scale.
    if (list.viewWidth != viewWidth_ || list.viewHeight != viewHeight_) repaintAll_ = true;
    viewWidth_ = list.viewWidth;
    viewHeight_ = list.viewHeight;
    sx_ = list.viewWidth > 0 ? float(outputWidth) / list.viewWidth : 1;
    sy_ = list.viewHeight > 0 ? float(outputHeight) / list.viewHeight : 1;
    cull(list);
}

bool QuadPainter::coversView(const DrawQuad& q, float width, float height) {
    if (!q.texture || q.texture->placeholder || q.blend == BlendMode::Additive) return false;
    const DrawVertex* v = q.v;  // bottom-left, bottom-right, top-left, top-right
    if (v[0].x != v[2].x || v[1].x != v[3].x || v[0].y != v[1].y || v[2].y != v[3].y) return false;
    if (std::min(v[0].x, v[1].x) > 0 || std::max(v[0].x, v[1].x) < width) return false;
    if (std::min(v[0].y, v[2].y) > 0 || std::max(v[0].y, v[2].y) < height) return false;
    for (int i = 0; i < 4; ++i)
        if (v[i].a != 255 || v[i].u < 0 || v[i].u > 1 || v[i].v < 0 || v[i].v > 1) return false;
    const Upload& u = uploadFor(q.texture);
    return u.straight && u.opaque;
}

void QuadPainter::cull(const DrawList& list) {
    inView_.clear();
    if (list.viewWidth <= 0 || list.viewHeight <= 0) return;
    for (const DrawQuad& q : list.quads) {
        if (outsideView(q, list.viewWidth, list.viewHeight)) continue;
        if (coversView(q, list.viewWidth, list.viewHeight)) inView_.clear();
        inView_.push_back(&q);
    }
}

void QuadPainter::draw(const DrawList& list, int outputWidth, int outputHeight) {
    begin(list, outputWidth, outputHeight);
    drawQuads(inView_.data(), inView_.data() + inView_.size());
}

void QuadPainter::setLayerCache(bool on) {
    cacheOn_ = on;
    if (!on) dropCache();
}

void QuadPainter::setDirtyRects(bool on) {
    dirtyOn_ = on;
    repaintAll_ = true;
}

void QuadPainter::setStretchedStills(bool on) {
    stretchedOn_ = on;
    if (!on) dropStretched();
}

void QuadPainter::dropStretched() {
    for (Stretched& k : stretched_)
        if (k.picture) SDL_DestroyTexture(k.picture);
    stretched_.clear();
    stretchedBytes_ = 0;
}

// SDL's software renderer draws an upright quad of an image as a stretched copy, and a stretched copy
// blended onto the picture is the image stretched first, then blended unscaled: so the image stretched
// once onto transparent pixels, blended unscaled, gives the same pixels, and an unscaled copy can be cut
// to any rectangle. That holds for plain alpha blending of the image as it is (white at full alpha, not
// flipped) lying wholly inside the output; an opaque image copied without blending is left alone.
bool QuadPainter::clippable(const DrawQuad& q, SDL_Rect& box) {
    if (!software_ || !stretchedOn_ || !q.texture || q.texture->placeholder || q.blend != BlendMode::Alpha)
        return false;
    const DrawVertex* v = q.v;  // bottom-left, bottom-right, top-left, top-right
    for (int i = 0; i < 4; ++i)
        if (v[i].r != 255 || v[i].g != 255 || v[i].b != 255 || v[i].a != 255) return false;
    if (v[0].x != v[2].x || v[1].x != v[3].x || v[0].y != v[1].y || v[2].y != v[3].y || !(v[0].x < v[1].x) ||
        !(v[0].y < v[2].y))
        return false;
    if (v[0].u != v[2].u || v[1].u != v[3].u || v[0].v != v[1].v || v[2].v != v[3].v || !(v[0].u < v[1].u) ||
        !(v[2].v < v[0].v))
        return false;
    if (opaqueCopies_ && copiesOpaque(q)) return false;
    box = boundsOf(q);
    box.x = std::max(box.x, 0);
    box.y = std::max(box.y, 0);
    const float left = v[0].x * sx_, right = v[1].x * sx_;
    const float top = (viewHeight_ - v[2].y) * sy_, bottom = (viewHeight_ - v[0].y) * sy_;
    return left >= 0 && top >= 0 && right <= float(dirty_.width()) && bottom <= float(dirty_.height()) &&
           box.w > 0 && box.h > 0 && uploadFor(q.texture).straight != nullptr;
}

SDL_Texture* QuadPainter::stretchedFor(const DrawQuad& q, const SDL_Rect& box) {
    for (Stretched& k : stretched_)
        if (k.sx == sx_ && k.sy == sy_ && k.viewHeight == viewHeight_ && sameQuad(k.quad, q)) {
            k.lastFrame = frame_;
            return k.picture;
        }
    const size_t bytes = size_t(box.w) * size_t(box.h) * 4;
    if (stretchedBytes_ + bytes > kStretchedBudget) return nullptr;
    SDL_Texture* image = textureFor(q.texture);
    SDL_Texture* picture =
        image ? SDL_CreateTexture(renderer_, textureFormat_, SDL_TEXTUREACCESS_TARGET, box.w, box.h)
              : nullptr;
    if (!picture) return nullptr;
    SDL_Texture* shown = SDL_GetRenderTarget(renderer_);
    if (SDL_SetRenderTarget(renderer_, picture) != 0) {
        SDL_DestroyTexture(picture);
        return nullptr;
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    SDL_RenderClear(renderer_);
    // Placed as on the output, moved by whole pixels (exact in floats), so it is stretched the same way.
    SDL_Vertex corners[4];
    for (int i = 0; i < 4; ++i) {
        const float x = q.v[i].x * sx_, y = (viewHeight_ - q.v[i].y) * sy_;
        corners[i].position.x = x - float(box.x);
        corners[i].position.y = y - float(box.y);
        corners[i].color = SDL_Color{255, 255, 255, 255};
        corners[i].tex_coord.x = q.v[i].u;
        corners[i].tex_coord.y = q.v[i].v;
    }
    const int order[6] = {0, 1, 2, 1, 3, 2};
    SDL_SetTextureBlendMode(image, SDL_BLENDMODE_NONE);
    SDL_RenderGeometry(renderer_, image, corners, 4, order, 6);
    SDL_SetRenderTarget(renderer_, shown);
    SDL_SetTextureBlendMode(picture, SDL_BLENDMODE_BLEND);
    stretched_.push_back(Stretched{q, sx_, sy_, viewHeight_, box, picture, frame_});
    stretchedBytes_ += bytes;
    return picture;
}

void QuadPainter::touched(const SDL_Rect& r) {
    if (dirtyOn_) touched_.push_back(r);
}

void QuadPainter::dropCache() {
    blit_.forget(cache_);
    if (cache_) SDL_DestroyTexture(cache_);
    cache_ = nullptr;
    dropLifted();
    cached_.clear();
    previous_.clear();
    stillBefore_ = 0;
    repaintAll_ = true;
}

bool QuadPainter::rebuildCache(size_t quads, int outputWidth, int outputHeight) {
    if (!cache_ || cacheWidth_ != outputWidth || cacheHeight_ != outputHeight) {
        blit_.forget(cache_);
        if (cache_) SDL_DestroyTexture(cache_);
        cache_ =
            SDL_CreateTexture(renderer_, targetFormat_, SDL_TEXTUREACCESS_TARGET, outputWidth, outputHeight);
        cacheWidth_ = outputWidth;
        cacheHeight_ = outputHeight;
        if (!cache_) return false;
    }
    SDL_Texture* shown = SDL_GetRenderTarget(renderer_);
    if (SDL_SetRenderTarget(renderer_, cache_) != 0) return false;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    drawQuads(inView_.data(), inView_.data() + quads);
    SDL_SetRenderTarget(renderer_, shown);
    cached_.clear();
    for (size_t i = 0; i < quads; ++i) cached_.push_back(*inView_[i]);
    ++cacheBuilds_;
    return true;
}

void QuadPainter::dropLifted() {
    blit_.forget(liftedPicture_);
    if (liftedPicture_) SDL_DestroyTexture(liftedPicture_);
    liftedPicture_ = nullptr;
    lifted_.clear();
}

bool QuadPainter::paintLifted(int outputWidth, int outputHeight) {
    int w = 0, h = 0;
    if (liftedPicture_ && (SDL_QueryTexture(liftedPicture_, nullptr, nullptr, &w, &h) != 0 ||
                           w != outputWidth || h != outputHeight))
        dropLifted();
    if (!liftedPicture_) {
        liftedPicture_ =
            SDL_CreateTexture(renderer_, targetFormat_, SDL_TEXTUREACCESS_TARGET, outputWidth, outputHeight);
        if (!liftedPicture_) return false;
    }
    SDL_Texture* shown = SDL_GetRenderTarget(renderer_);
    if (SDL_SetRenderTarget(renderer_, liftedPicture_) != 0) return false;
    SDL_SetTextureBlendMode(cache_, SDL_BLENDMODE_NONE);
    SDL_RenderCopy(renderer_, cache_, nullptr, nullptr);
    toPaint_.clear();
    for (const DrawQuad& q : liftChoice_) toPaint_.push_back(&q);
    drawQuads(toPaint_.data(), toPaint_.data() + toPaint_.size());
    SDL_SetRenderTarget(renderer_, shown);
    return true;
}

void QuadPainter::liftStills(size_t from, int outputWidth, int outputHeight) {
    const auto bounds = [this](const DrawQuad& q) { return boundsOf(q); };
    // A new picture of the run is a new screen, or a new page of it: start looking afresh.
    if (liftedOver_ != cacheBuilds_) {
        lifted_.clear();
        liftedOver_ = cacheBuilds_;
        liftBackOff_ = 0;
        nextLift_ = frame_ + kLiftEvery;
    }
    if (!lifted_.empty() && !lifted_.match(inView_, from, bounds, outputWidth, outputHeight, shownLifted_)) {
        lifted_.clear();
        liftBackOff_ = frame_ - liftedAt_ > kLiftLasting ? 1 : std::min(liftBackOff_ + 1, kLiftBackOffs);
        nextLift_ = frame_ + (kLiftEvery << liftBackOff_);
    }
    if (frame_ < nextLift_) return;
    nextLift_ = frame_ + kLiftEvery;
    const int64_t pixels =
        lifted_.choose(inView_, from, previous_, bounds, outputWidth, outputHeight, liftChoice_);
    const bool other = liftChoice_.size() != lifted_.quads().size() ||
                       !std::equal(liftChoice_.begin(), liftChoice_.end(), lifted_.quads().begin(), sameQuad);
    if (!other || pixels * kCacheGainShare < int64_t(outputWidth) * outputHeight) return;
    if (!paintLifted(outputWidth, outputHeight)) {
        dropLifted();
        return;
    }
    lifted_.take(liftChoice_);
    liftedAt_ = frame_;
    // What was chosen fits this frame by the same rule.
    lifted_.match(inView_, from, bounds, outputWidth, outputHeight, shownLifted_);
}

SDL_Rect QuadPainter::boundsOf(const DrawQuad& q) const {
    float x0 = q.v[0].x, x1 = x0, y0 = q.v[0].y, y1 = y0;
    for (const DrawVertex& v : q.v) {
        x0 = std::min(x0, v.x);
        x1 = std::max(x1, v.x);
        y0 = std::min(y0, v.y);
        y1 = std::max(y1, v.y);
    }
    // The view's y goes up; a pixel more on each side for rounding and filtering at the edges.
    const float left = std::floor(x0 * sx_) - 1, right = std::ceil(x1 * sx_) + 1;
    const float top = std::floor((viewHeight_ - y1) * sy_) - 1,
                bottom = std::ceil((viewHeight_ - y0) * sy_) + 1;
    // A quad placed at no number may colour anything: it counts as covering everything.
    if (std::isnan(left) || std::isnan(right) || std::isnan(top) || std::isnan(bottom))
        return SDL_Rect{int(-kFarPixels), int(-kFarPixels), int(2 * kFarPixels), int(2 * kFarPixels)};
    auto clamp = [](float v) { return int(std::clamp(v, -kFarPixels, kFarPixels)); };
    return SDL_Rect{clamp(left), clamp(top), clamp(right) - clamp(left), clamp(bottom) - clamp(top)};
}

bool QuadPainter::findChanges(size_t from, int outputWidth, int outputHeight) {
    dirty_.reset(outputWidth, outputHeight);
    for (const SDL_Rect& r : touched_) dirty_.mark(r);
    // The quads both frames share at the start and at the end; whatever lies between changed.
    const size_t before = previous_.size(), now = inView_.size(), both = std::min(before, now);
    size_t head = 0, tail = 0;
    while (head < both && sameQuad(*inView_[head], previous_[head])) ++head;
    while (tail < both - head && sameQuad(*inView_[now - 1 - tail], previous_[before - 1 - tail])) ++tail;
    changed_.assign(now, 0);
    for (size_t i = head; i < before - tail; ++i)
        if (before != now || !sameQuad(*inView_[i], previous_[i])) dirty_.mark(boundsOf(previous_[i]));
    for (size_t i = head; i < now - tail; ++i)
        if (before != now || !sameQuad(*inView_[i], previous_[i])) {
            dirty_.mark(boundsOf(*inView_[i]));
            changed_[i] = 1;
        }
    // A quad drawn into a changed tile is drawn whole: the tiles it reaches are painted too, and so on.
    // The quads are listed under every tile they touch, and the changed tiles are followed from there.
    const int tiles = dirty_.tileCount(), columns = dirty_.columns();
    spans_.assign(now, Span{});
    firstOfTile_.assign(size_t(tiles) + 1, 0);
    for (size_t i = from; i < now; ++i) {
        Span& t = spans_[i];
        t.inside = dirty_.span(boundsOf(*inView_[i]), t.x0, t.y0, t.x1, t.y1);
        if (!t.inside) continue;
        for (int y = t.y0; y <= t.y1; ++y)
            for (int x = t.x0; x <= t.x1; ++x) ++firstOfTile_[size_t(y * columns + x) + 1];
    }
    for (int k = 0; k < tiles; ++k) firstOfTile_[size_t(k) + 1] += firstOfTile_[size_t(k)];
    quadsOfTile_.resize(firstOfTile_.back());
    fill_.assign(firstOfTile_.begin(), firstOfTile_.end() - 1);
    for (size_t i = from; i < now; ++i) {
        const Span& t = spans_[i];
        if (!t.inside) continue;
        for (int y = t.y0; y <= t.y1; ++y)
            for (int x = t.x0; x <= t.x1; ++x) quadsOfTile_[fill_[size_t(y * columns + x)]++] = uint32_t(i);
    }
    pending_.clear();
    for (int k = 0; k < tiles; ++k)
        if (dirty_.marked(k % columns, k / columns)) pending_.push_back(k);
    chosen_.assign(now, 0);
    clipped_.assign(now, Clipped{});
    while (!pending_.empty() && dirty_.share() <= kMostlyChanged) {
        const int k = pending_.back();
        pending_.pop_back();
        for (size_t j = firstOfTile_[size_t(k)]; j < firstOfTile_[size_t(k) + 1]; ++j) {
            const uint32_t i = quadsOfTile_[j];
            if (chosen_[i]) continue;
            chosen_[i] = 1;
            // A still image that can be cut to the tiles spreads no further.
            Clipped& c = clipped_[i];
            if (!changed_[i] && clippable(*inView_[i], c.box) &&
                (c.picture = stretchedFor(*inView_[i], c.box)))
                continue;
            const Span& t = spans_[i];
            for (int y = t.y0; y <= t.y1; ++y)
                for (int x = t.x0; x <= t.x1; ++x)
                    if (dirty_.markTile(x, y)) pending_.push_back(y * columns + x);
        }
    }
    return dirty_.share() <= kMostlyChanged;
}

void QuadPainter::paintChanges(size_t from) {
    dirty_.rectangles(painted_);
    paintedAll_ = false;
    if (painted_.empty()) return;
    if (from > 0) {
        SDL_SetTextureBlendMode(cache_, SDL_BLENDMODE_NONE);
        for (const SDL_Rect& r : painted_) SDL_RenderCopy(renderer_, cache_, &r, &r);
    } else {
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderFillRects(renderer_, painted_.data(), int(painted_.size()));
    }
    drawCalls_ += int(painted_.size());
    toPaint_.clear();
    for (size_t i = from; i < inView_.size(); ++i) {
        if (!chosen_[i]) continue;
        // Kept pictures are dropped only after the painting, so the one found with the tiles is there.
        const auto& [kept, box] = clipped_[i];
        if (!kept) {
            toPaint_.push_back(inView_[i]);
            continue;
        }
        drawQuads(toPaint_.data(), toPaint_.data() + toPaint_.size());
        toPaint_.clear();
        for (const SDL_Rect& r : painted_) {
            SDL_Rect part;
            if (!SDL_IntersectRect(&r, &box, &part)) continue;
            const SDL_Rect from{part.x - box.x, part.y - box.y, part.w, part.h};
            SDL_RenderCopy(renderer_, kept, &from, &part);
            ++drawCalls_;
            ++stretchedCopies_;
        }
    }
    drawQuads(toPaint_.data(), toPaint_.data() + toPaint_.size());
    for (size_t k = 0; k < stretched_.size();) {
        if (stretched_[k].lastFrame + kStretchedFrames >= frame_) {
            ++k;
            continue;
        }
        SDL_DestroyTexture(stretched_[k].picture);
        stretchedBytes_ -= size_t(stretched_[k].box.w) * size_t(stretched_[k].box.h) * 4;
        stretched_.erase(stretched_.begin() + long(k));
    }
}

void QuadPainter::drawFrame(const DrawList& list, int outputWidth, int outputHeight) {
    begin(list, outputWidth, outputHeight);
    lastCached_ = 0;
    lastLifted_ = 0;
    stretchedCopies_ = 0;
    blitted_ = false;
    size_t from = 0;
    const bool sized = outputWidth > 0 && outputHeight > 0;
    if (cacheOn_ && sized) {
        // The run the previous frame drew the same: only quads that have stood still are worth keeping,
        // or a moving backdrop would be drawn twice every frame.
        size_t still = 0;
        while (still < inView_.size() && still < previous_.size() &&
               sameQuad(*inView_[still], previous_[still]))
            ++still;
        size_t valid = 0;
        if (cache_ && cacheWidth_ == outputWidth && cacheHeight_ == outputHeight &&
            cached_.size() <= inView_.size()) {
            while (valid < cached_.size() && sameQuad(*inView_[valid], cached_[valid])) ++valid;
        }
        if (valid < cached_.size()) cached_.clear();  // something under the kept picture has changed
        // Still for two frames, so a quad that moves every other frame does not redraw it each time; and
        // judged by the pixels it adds, which is what a copy saves.
        const size_t held = std::min(still, stillBefore_);
        stillBefore_ = still;
        if (held > cached_.size()) {
            int64_t gain = 0;
            for (size_t i = cached_.size(); i < held; ++i) {
                SDL_Rect b = boundsOf(*inView_[i]);
                const SDL_Rect all{0, 0, outputWidth, outputHeight};
                if (SDL_IntersectRect(&b, &all, &b)) gain += int64_t(b.w) * b.h;
            }
            if (gain * kCacheGainShare >= int64_t(outputWidth) * outputHeight &&
                !rebuildCache(held, outputWidth, outputHeight))
                dropCache();
        }
        from = cache_ ? cached_.size() : 0;
    }
    // Whole frames only: the changed tiles are restored from the picture of the run alone.
    const bool lifting = cacheOn_ && !dirtyOn_ && from > 0;
    if (lifting) {
        liftStills(from, outputWidth, outputHeight);
    } else if (liftedPicture_) {
        dropLifted();
    }
    const bool partial = dirtyOn_ && sized && !repaintAll_ && outputWidth == dirty_.width() &&
                         outputHeight == dirty_.height() && findChanges(from, outputWidth, outputHeight);
    if (cacheOn_ || dirtyOn_) {
        previous_.clear();
        for (const DrawQuad* q : inView_) previous_.push_back(*q);
    }
    touched_.clear();
    repaintAll_ = false;
    lastCached_ = int(from);
    if (partial) {
        paintChanges(from);
        return;
    }
    if (dirtyOn_) dirty_.reset(outputWidth, outputHeight);
    painted_.assign(1, SDL_Rect{0, 0, outputWidth, outputHeight});
    paintedAll_ = true;
    if (from > 0) {
        SDL_Texture* picture = lifting && !lifted_.empty() ? liftedPicture_ : cache_;
        blitted_ = blit_.copy(picture, outputWidth, outputHeight);
        if (!blitted_) {
            SDL_SetTextureBlendMode(picture, SDL_BLENDMODE_NONE);
            SDL_RenderCopy(renderer_, picture, nullptr, nullptr);
        }
        ++drawCalls_;
        if (picture == liftedPicture_) {
            toPaint_.clear();
            for (size_t i = from; i < inView_.size(); ++i)
                if (!shownLifted_[i]) toPaint_.push_back(inView_[i]);
            lastLifted_ = int(inView_.size() - from - toPaint_.size());
            drawQuads(toPaint_.data(), toPaint_.data() + toPaint_.size());
            return;
        }
    } else {
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
    }
    drawQuads(inView_.data() + from, inView_.data() + inView_.size());
}

// A premultiplied copy of an opaque image is the image itself, so either non-additive mode qualifies.
bool QuadPainter::copiesOpaque(const DrawQuad& q) {
    if (q.blend == BlendMode::Additive) return false;
    for (const DrawVertex& v : q.v)
        if (v.a != 255) return false;
    if (!q.texture || q.texture->placeholder) return true;
    const Upload& u = uploadFor(q.texture);
    return u.straight && u.opaque;
}

void QuadPainter::drawQuads(const DrawQuad* const* first, const DrawQuad* const* last) {
    vertices_.clear();
    indices_.clear();
    SDL_Texture* batchTexture = nullptr;
    SDL_BlendMode batchBlend = SDL_BLENDMODE_BLEND;
    for (; first != last; ++first) {
        const DrawQuad& q = **first;
        SDL_BlendMode blend = blendFor(q.blend);
        const bool custom = custom_[static_cast<int>(q.blend)];
        if (opaqueCopies_ && copiesOpaque(q)) blend = SDL_BLENDMODE_NONE;
        SDL_Texture* tex = nullptr;
        if (q.texture) {
            tex = custom ? premultipliedFor(q.texture) : textureFor(q.texture);
            if (!tex) continue;
        }
        if (!indices_.empty() && (tex != batchTexture || blend != batchBlend))
            flush(batchTexture, batchBlend);
        batchTexture = tex;
        batchBlend = blend;
        int base = int(vertices_.size());
        for (const DrawVertex& v : q.v) {
            SDL_Vertex out;
            out.position.x = v.x * sx_;
            out.position.y = (viewHeight_ - v.y) * sy_;  // the view's y goes up, the renderer's down
            out.color = vertexColour(v, q.blend, custom);
            out.tex_coord.x = v.u;
            out.tex_coord.y = v.v;
            vertices_.push_back(out);
        }
        // bottom-left, bottom-right, top-left / bottom-right, top-right, top-left
        for (int k : {0, 1, 2, 1, 3, 2}) indices_.push_back(base + k);
    }
    flush(batchTexture, batchBlend);
}

}  // namespace engine::sdl
