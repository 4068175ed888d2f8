// Checking image files before anything decodes them: soundness of a PNG's chunks and a bound on its size.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// No image of the game comes near this side; a larger one is refused before a pixel is decoded.
constexpr int kMaxImageSide = 4096;
// Nor near this file size.
constexpr uintmax_t kMaxImageFileBytes = 64u << 20;

enum class ImageCheck { NotPng, Sound, Broken };

// For PNG bytes: Sound when every chunk is whole with a matching checksum, the header is valid and no
// larger than kMaxImageSide, image data is present and the end chunk closes the file (width and height
// are set then); Broken otherwise. NotPng for other bytes (left to the image library).
ImageCheck checkPng(const std::vector<uint8_t>& bytes, int& width, int& height);

// Reads a whole regular file of at most kMaxImageFileBytes; false otherwise.
bool readImageFile(const std::string& path, std::vector<uint8_t>& bytes);

}  // namespace engine
