/*
 * Picks unchanged quads that can be kept in a second picture without altering the drawing order
 * where quads overlap. The caller paints what choose returns, hands it over with take, and then
 * asks match on later frames whether that picture still holds. Both walk the frame in drawing
 * order and mark the tiles of quads left out in drawn_, which each resets first, so no marks carry
 * over between calls.
 */
#include "engine/backends/sdl/lifted_stills.h"

#include <unordered_map>

namespace engine::sdl {

namespace {

// The placeholder flag is not mixed in; equal quads still hash alike, and sameQuad settles any
// quads that merely share a hash.
uint64_t hashOf(const DrawQuad& q) {
    uint64_t h = 1469598103934665603ull;  // FNV-1a over the fields sameQuad compares
    auto add = [&h](const void* p, size_t n) {
        const auto* b = static_cast<const uint8_t*>(p);
        for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    };
    const uint64_t id = q.texture ? q.texture->id : 0;
    add(&id, sizeof id);
    add(&q.blend, sizeof q.blend);
    add(q.v, sizeof q.v);
    return h;
}

}  // namespace

// Works by whole tiles, so two quads that share a tile without overlapping count as touching; the
// error is towards not lifting.
bool LiftedStills::touched(const SDL_Rect& r) const {
    int x0, y0, x1, y1;
    if (!drawn_.span(r, x0, y0, x1, y1)) return false;  // outside the output: it colours nothing
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if (drawn_.marked(x, y)) return true;
    return false;
}

bool LiftedStills::match(const std::vector<const DrawQuad*>& frame, size_t from, const Bounds& bounds,
                         int width, int height, std::vector<uint8_t>& shown) {
    shown.assign(frame.size(), 0);
    drawn_.reset(width, height);
    size_t next = 0;
    for (size_t i = from; i < frame.size(); ++i) {
        const SDL_Rect b = bounds(*frame[i]);
        // The kept quads have to turn up in their stored order. With A and B kept, a moving quad
        // that now touches A leaves next at 0, so B is compared with A and the result is false.
        if (next < quads_.size() && sameQuad(*frame[i], quads_[next]) && !touched(b)) {
            shown[i] = 1;
            ++next;
        } else {
            drawn_.mark(b);
        }
    }
    return next == quads_.size();
}

int64_t LiftedStills::choose(const std::vector<const DrawQuad*>& frame, size_t from,
                             const std::vector<DrawQuad>& previous, const Bounds& bounds, int width,
                             int height, std::vector<DrawQuad>& chosen) {
    chosen.clear();
    std::unordered_multimap<uint64_t, size_t> before;
    before.reserve(previous.size());
    for (size_t i = 0; i < previous.size(); ++i) before.emplace(hashOf(previous[i]), i);
    auto still = [&](const DrawQuad& q) {
        auto [first, last] = before.equal_range(hashOf(q));
        for (auto it = first; it != last; ++it)
            if (sameQuad(previous[it->second], q)) return true;
        return false;
    };
    drawn_.reset(width, height);
    int64_t pixels = 0;
    const SDL_Rect all{0, 0, width, height};
    for (size_t i = from; i < frame.size(); ++i) {
        const DrawQuad& q = *frame[i];
        SDL_Rect b = bounds(q);
        if (!touched(b) && still(q)) {
            chosen.push_back(q);
            // Clipped to the output, so a quad outside it is chosen but adds nothing; overlapping
            // quads are counted once each.
            if (SDL_IntersectRect(&b, &all, &b)) pixels += int64_t(b.w) * b.h;
        } else {
            drawn_.mark(b);
        }
    }
    return pixels;
}

}  // namespace engine::sdl
