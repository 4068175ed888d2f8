// Drawing a frame's quads with one SDL renderer: texture uploads, blend modes and batched geometry.
#include "engine/backends/sdl/quad_painter.h"

#include <SDL_image.h>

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

}  // namespace

QuadPainter::QuadPainter(SDL_Renderer* renderer, bool shareHandles)
    : renderer_(renderer), shareHandles_(shareHandles) {
    for (auto& m : modes_) m = SDL_BLENDMODE_BLEND;
}

QuadPainter::~QuadPainter() {
    for (auto& [tex, owner] : owned_) {
        if (shareHandles_ && owner && owner->backendHandle == tex) owner->backendHandle = nullptr;
        SDL_DestroyTexture(tex);
    }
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

SDL_Texture* QuadPainter::upload(const Texture* texture) {
    SDL_Surface* surface = nullptr;
    if (!texture->rgba.empty() && texture->width > 0 && texture->height > 0 &&
        texture->rgba.size() >= size_t(texture->width) * size_t(texture->height) * 4) {
        surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(texture->rgba.data()), texture->width,
                                                     texture->height, 32, texture->width * 4,
                                                     SDL_PIXELFORMAT_RGBA32);
        SDL_Texture* t = surface ? SDL_CreateTextureFromSurface(renderer_, surface) : nullptr;
        if (surface) SDL_FreeSurface(surface);
        return t;
    }
    if (texture->path.empty()) return nullptr;
    if (source_) surface = source_(texture->path);
    if (!surface) surface = IMG_Load(texture->path.c_str());
    if (!surface) {
        logEngineError("cannot draw image " + texture->path + ": " + IMG_GetError());
        return nullptr;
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
    SDL_Texture* made = upload(texture);
    if (made) owned_[made] = texture;
    if (shareHandles_) {
        texture->backendHandle = made;
    } else {
        local_[texture] = made;
    }
    return made ? made : checks();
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
        SDL_Texture* tex = q.texture ? textureFor(q.texture) : nullptr;
        if (q.texture && !tex) continue;
        SDL_BlendMode blend = blendFor(q.blend);
        if (!indices_.empty() && (tex != batchTexture || blend != batchBlend)) flush(batchTexture, batchBlend);
        batchTexture = tex;
        batchBlend = blend;
        int base = int(vertices_.size());
        for (const DrawVertex& v : q.v) {
            SDL_Vertex out;
            out.position.x = v.x * sx_;
            out.position.y = (viewHeight_ - v.y) * sy_;  // the view's y goes up, the renderer's down
            out.color = SDL_Color{v.r, v.g, v.b, v.a};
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
