// A grid of square tiles over the output marking where the picture has to be painted again.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace engine::sdl {

class DirtyTiles {
public:
    static constexpr int kTile = 32;  // pixels a side

    // An empty grid over an output of this size.
    void reset(int width, int height);
    // Marks every tile the rectangle touches (clipped to the output); true when one was not marked yet.
    bool mark(const SDL_Rect& r);
    // Marked tiles as few rectangles: runs along each row, joined with equal runs of the rows below.
    // Clipped to the output, so an edge tile is only as large as the part of it inside.
    void rectangles(std::vector<SDL_Rect>& out) const;
    // The share of the output's tiles that are marked, from 0 to 1.
    double share() const { return cells_.empty() ? 0.0 : double(marked_) / double(cells_.size()); }
    bool empty() const { return marked_ == 0; }
    int width() const { return width_; }
    int height() const { return height_; }
    int columns() const { return columns_; }
    int tileCount() const { return columns_ * rows_; }
    // The tile span a rectangle touches; false when it lies outside the output.
    bool span(const SDL_Rect& r, int& x0, int& y0, int& x1, int& y1) const;
    // One tile by column and row: whether it is marked, and marking it (true when it was not yet).
    bool marked(int x, int y) const { return cells_[size_t(y) * size_t(columns_) + size_t(x)] != 0; }
    bool markTile(int x, int y) {
        uint8_t& c = cells_[size_t(y) * size_t(columns_) + size_t(x)];
        if (c) return false;
        c = 1;
        ++marked_;
        return true;
    }

private:
    int width_ = 0, height_ = 0, columns_ = 0, rows_ = 0;
    std::vector<uint8_t> cells_;
    size_t marked_ = 0;
};

}  // namespace engine::sdl
