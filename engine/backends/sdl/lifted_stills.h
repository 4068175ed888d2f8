// Still quads above the moving ones that can be kept in a picture all the same.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "engine/backends/sdl/dirty_tiles.h"
#include "engine/draw_list.h"

namespace engine::sdl {

// The same image, blend and placing to the bit: the same pixels.
inline bool sameQuad(const DrawQuad& a, const DrawQuad& b) {
    const uint64_t ta = a.texture ? a.texture->id : 0, tb = b.texture ? b.texture->id : 0;
    const bool pa = a.texture && a.texture->placeholder, pb = b.texture && b.texture->placeholder;
    return ta == tb && pa == pb && a.blend == b.blend && std::memcmp(a.v, b.v, sizeof a.v) == 0;
}

// The kept picture holds the still run at the bottom of a frame; above it a screen often has more that
// stands still (a tool panel, a button) over or beside what moves (sparkles, a finger's tool). A still
// quad that no quad drawn before it touches (by bounds, on a grid of tiles) can be drawn into a second
// kept picture, after the run: every pixel then still gets its quads in the same order, the kept ones
// first. This chooses those quads and, frame by frame, checks that the picture still fits.
class LiftedStills {
public:
    using Bounds = std::function<SDL_Rect(const DrawQuad&)>;

    // The quads the lifted picture holds, in drawing order.
    const std::vector<DrawQuad>& quads() const { return quads_; }
    bool empty() const { return quads_.empty(); }
    void clear() { quads_.clear(); }
    void take(std::vector<DrawQuad>& chosen) { quads_.swap(chosen); }

    // Which of the frame's quads from `from` on the lifted picture shows (`shown`, by index; the others
    // are drawn over it in order); false when it no longer fits the frame: one of its quads changed or
    // went, or a quad drawn before one of them touches it now.
    bool match(const std::vector<const DrawQuad*>& frame, size_t from, const Bounds& bounds, int width,
               int height, std::vector<uint8_t>& shown);
    // The quads of the frame from `from` on that could be lifted: the same as a quad of the frame before
    // (`previous`) and touched by no quad drawn before them that is not lifted; the output pixels they
    // cover.
    int64_t choose(const std::vector<const DrawQuad*>& frame, size_t from,
                   const std::vector<DrawQuad>& previous, const Bounds& bounds, int width, int height,
                   std::vector<DrawQuad>& chosen);

private:
    bool touched(const SDL_Rect& r) const;

    std::vector<DrawQuad> quads_;
    DirtyTiles drawn_;  // tiles of the quads drawn over the picture, so far up the frame
};

}  // namespace engine::sdl
