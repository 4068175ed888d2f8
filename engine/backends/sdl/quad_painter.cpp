// Drawing a frame's quads with one SDL renderer: texture uploads, blend modes and batched geometry.
#include "engine/backends/sdl/quad_painter.h"

#include <SDL_image.h>

#include <algorithm>

#include "engine/log.h"

namespace engine::sdl {

namespace {

constexpr int kCheckCell = 8;  // pixels per check of the placeholder

SDL_BlendMode customMode(BlendMode mode) {
    switch (mode) {
    case BlendMode::Additive:  // GL (ONE, ONE)
        return SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE, SDL_BLENDOPERATION_ADD,
                                          SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE, SDL_BLENDOPERATION_ADD);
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

}  // namespace

QuadPainter::QuadPainter(SDL_Renderer* renderer, bool shareHandles)
    : renderer_(renderer), shareHandles_(shareHandles) {
    for (auto& m : modes_) m = SDL_BLENDMODE_BLEND;
}

QuadPainter::~QuadPainter() {
    // The engine textures may be gone already (the cache is cleared at every launch), so their handles
    // are left as they are: a later painter trusts only handles it made itself.
    for (auto& [tex, owner] : owned_) SDL_DestroyTexture(tex);
    for (auto& [straight, copy] : premultiplied_)
        if (copy != straight) SDL_DestroyTexture(copy);
    if (checks_) SDL_DestroyTexture(checks_);
}

SDL_Texture* QuadPainter::checks() {
    if (checks_) return checks_;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kPlaceholderSize, kPlaceholderSize, 32,
                                                    SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    auto* pixels = static_cast<uint8_t*>(s->pixels);
    for (int y = 0; y < kPlaceholderSize; ++y) {
        for (int x = 0; x < kPlaceholderSize; ++x) {
            bool magenta = ((x / kCheckCell) + (y / kCheckCell)) % 2 == 0;
            uint8_t* p = pixels + y * s->pitch + x * 4;
            p[0] = magenta ? 255 : 0;
            p[1] = 0;
            p[2] = magenta ? 255 : 0;
            p[3] = 255;
        }
    }
    checks_ = SDL_CreateTextureFromSurface(renderer_, s);
    SDL_FreeSurface(s);
    // Hard edges at any scale, so the checks read as "missing" rather than as a blur.
    if (checks_) SDL_SetTextureScaleMode(checks_, SDL_ScaleModeNearest);
    return checks_;
}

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
    SDL_Surface* surface = source_ ? source_(texture->path) : nullptr;
    if (!surface) surface = IMG_Load(texture->path.c_str());
    if (!surface) logEngineError("cannot draw image " + texture->path + ": " + IMG_GetError());
    return surface;
}

SDL_Texture* QuadPainter::upload(const Texture* texture, bool premultiply) {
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
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, surface);
    SDL_FreeSurface(surface);
    if (t) SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    return t;
}

SDL_Texture* QuadPainter::textureFor(const Texture* texture) {
    if (!texture) return nullptr;
    if (texture->placeholder) return checks();
    if (shareHandles_) {
        auto* handle = static_cast<SDL_Texture*>(texture->backendHandle);
        if (handle) {
            auto it = owned_.find(handle);
            if (it != owned_.end() && it->second == texture) return handle;
        }
    } else {
        auto it = local_.find(texture);
        if (it != local_.end()) return it->second ? it->second : checks();
    }
    SDL_Texture* made = upload(texture, false);
    if (made) owned_[made] = texture;
    if (shareHandles_) {
        texture->backendHandle = made;
    } else {
        local_[texture] = made;
    }
    return made ? made : checks();
}

SDL_Texture* QuadPainter::premultipliedFor(const Texture* texture) {
    SDL_Texture* straight = textureFor(texture);
    if (!straight || straight == checks_) return straight;  // the checks are opaque: the same either way
    auto it = premultiplied_.find(straight);
    if (it != premultiplied_.end()) return it->second;
    SDL_Texture* made = upload(texture, true);
    if (!made) made = straight;
    premultiplied_[straight] = made;
    return made;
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

void QuadPainter::draw(const DrawList& list, int outputWidth, int outputHeight) {
    drawCalls_ = 0;
    if (list.viewWidth <= 0 || list.viewHeight <= 0) return;
    sx_ = float(outputWidth) / list.viewWidth;
    sy_ = float(outputHeight) / list.viewHeight;
    viewHeight_ = list.viewHeight;
    vertices_.clear();
    indices_.clear();
    SDL_Texture* batchTexture = nullptr;
    SDL_BlendMode batchBlend = SDL_BLENDMODE_BLEND;
    for (const DrawQuad& q : list.quads) {
        SDL_BlendMode blend = blendFor(q.blend);
        const bool custom = custom_[static_cast<int>(q.blend)];
        SDL_Texture* tex = nullptr;
        if (q.texture) {
            tex = custom ? premultipliedFor(q.texture) : textureFor(q.texture);
            if (!tex) continue;
        }
        if (!indices_.empty() && (tex != batchTexture || blend != batchBlend)) flush(batchTexture, batchBlend);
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
