// The engine's own reader of the uncompressed TIFF images particle editors embed, so every host (the
// desktop, the headless simulator, the browser without an image library for TIFF) gets the same pixels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// The first image of baseline TIFF bytes (either byte order), uncompressed, 8 bits a sample, RGB or
// greyscale with an optional alpha sample, chunky, in any number of strips: true with its size and
// straight-alpha RGBA rows, top row first (premultiplied alpha is divided out). False with `why` for
// anything else (compressed, tiled, planar, 16-bit, palette, damaged, beyond the image size limits);
// nothing is allocated for an image beyond the limits.
bool decodeTiff(const std::vector<uint8_t>& bytes, int& width, int& height, std::vector<uint8_t>& rgba,
                std::string& why);

}  // namespace engine
