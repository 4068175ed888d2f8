// A grid of square tiles over the output marking where the picture has to be painted again.
#include "engine/backends/sdl/dirty_tiles.h"

#include <algorithm>

namespace engine::sdl {

// Keeps one byte for each 32-pixel tile of an output, so that scattered changes can be collected
// and handed back as a short list of rectangles. The reset call has to come first, because span
// clips rectangles against the size stored there and mark writes into the cells allocated there.
// Marking sets the tiles that span finds and counts the newly set ones; building the rectangles
// reads the cells and leaves them marked.
void DirtyTiles::reset(int width, int height) {
    width_ = std::max(0, width);
    height_ = std::max(0, height);
    columns_ = (width_ + kTile - 1) / kTile;
    rows_ = (height_ + kTile - 1) / kTile;
    cells_.assign(size_t(columns_) * size_t(rows_), 0);
    marked_ = 0;
}

bool DirtyTiles::span(const SDL_Rect& r, int& x0, int& y0, int& x1, int& y1) const {
    if (r.w <= 0 || r.h <= 0 || r.x >= width_ || r.y >= height_ || r.x + r.w <= 0 || r.y + r.h <= 0)
        return false;
    x0 = std::max(0, r.x) / kTile;
    y0 = std::max(0, r.y) / kTile;
    // The right and bottom edges are exclusive, hence the -1: a rectangle at x 0 with width 32
    // ends in tile 31 / 32 = 0, not in tile 1.
    x1 = (std::min(width_, r.x + r.w) - 1) / kTile;
    y1 = (std::min(height_, r.y + r.h) - 1) / kTile;
    return true;
}

bool DirtyTiles::mark(const SDL_Rect& r) {
    int x0, y0, x1, y1;
    if (!span(r, x0, y0, x1, y1)) return false;
    bool added = false;
    for (int y = y0; y <= y1; ++y) {
        uint8_t* row = cells_.data() + size_t(y) * size_t(columns_);
        for (int x = x0; x <= x1; ++x) {
            if (row[x]) continue;
            row[x] = 1;
            ++marked_;
            added = true;
        }
    }
    return added;
}

void DirtyTiles::rectangles(std::vector<SDL_Rect>& out) const {
    out.clear();
    if (marked_ == 0) return;
    // Runs of the row above still open for joining: index into `out` and the run's tile columns.
    struct Open {
        size_t rect;
        int x0, x1;
    };
    std::vector<Open> open, next;
    for (int y = 0; y < rows_; ++y) {
        next.clear();
        const uint8_t* row = cells_.data() + size_t(y) * size_t(columns_);
        for (int x = 0; x < columns_;) {
            if (!row[x]) {
                ++x;
                continue;
            }
            int end = x;
            while (end + 1 < columns_ && row[end + 1]) ++end;
            // Only a run with exactly the same first and last column is extended downwards; a
            // wider or narrower one starts its own rectangle.
            auto above = std::find_if(open.begin(), open.end(),
                                      [&](const Open& o) { return o.x0 == x && o.x1 == end; });
            const int top = y * kTile, bottom = std::min(height_, (y + 1) * kTile);
            if (above != open.end()) {
                out[above->rect].h = bottom - out[above->rect].y;
                next.push_back(*above);
            } else {
                const int left = x * kTile, right = std::min(width_, (end + 1) * kTile);
                out.push_back(SDL_Rect{left, top, right - left, bottom - top});
                next.push_back(Open{out.size() - 1, x, end});
            }
            x = end + 1;
        }
        // Only runs of the row just finished stay open, so an unmarked row between two equal runs
        // keeps them as separate rectangles.
        open.swap(next);
    }
}

}  // namespace engine::sdl
