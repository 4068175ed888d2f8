// Drawing a frame's quads with one SDL renderer: texture uploads, blend modes and batched geometry.
#pragma once

#include <SDL.h>

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/draw_list.h"

namespace engine::sdl {

// A decoded image for a file path, handed over to the painter (it frees it); null when there is none.
using SurfaceSource = std::function<SDL_Surface*(const std::string& path)>;

class QuadPainter {
public:
    // `shareHandles`: keep uploads in Texture::backendHandle (the one painter of a window for the whole
    // process); otherwise uploads live only in this painter (screenshots with their own renderer).
    QuadPainter(SDL_Renderer* renderer, bool shareHandles);
    ~QuadPainter();
    QuadPainter(const QuadPainter&) = delete;
    QuadPainter& operator=(const QuadPainter&) = delete;

    void setSurfaceSource(SurfaceSource source) { source_ = std::move(source); }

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

private:
    SDL_Surface* pixelsOf(const Texture* texture);
    SDL_Texture* upload(const Texture* texture, bool premultiply);
    // The texture with its colours multiplied by alpha, for the custom blend modes.
    SDL_Texture* premultipliedFor(const Texture* texture);
    SDL_Texture* checks();
    void flush(SDL_Texture* texture, SDL_BlendMode blend);
    bool applyBlend(SDL_Texture* texture, BlendMode mode);

    SDL_Renderer* renderer_;
    bool shareHandles_;
    SurfaceSource source_;
    // Every texture this painter made, with the engine texture it shows; a backendHandle is trusted only
    // when it points at one of ours made for that very texture.
    std::unordered_map<SDL_Texture*, const Texture*> owned_;
    std::unordered_map<const Texture*, SDL_Texture*> local_;
    // Premultiplied copies, keyed by the straight texture they were made from.
    std::unordered_map<SDL_Texture*, SDL_Texture*> premultiplied_;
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
