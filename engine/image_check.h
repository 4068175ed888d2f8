// Checking image files before anything decodes them: the format by its signature, soundness of a PNG's
// chunks, and bounds on the size its header claims.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace engine {

// No image of the game comes near this side; a larger one is refused before a pixel is decoded.
constexpr int kMaxImageSide = 4096;
// Nor near this many pixels (32 MiB decoded).
constexpr uint64_t kMaxImagePixels = uint64_t(8) << 20;
// Nor near this file size.
constexpr uintmax_t kMaxImageFileBytes = 64u << 20;

enum class ImageCheck { NotPng, Sound, Broken };

// For PNG bytes: Sound when every chunk is whole with a matching checksum, the header is valid and no
// larger than kMaxImageSide, image data is present and the end chunk closes the file (width and height
// are set then); Broken otherwise. NotPng for other bytes (left to the image library).
ImageCheck checkPng(std::span<const uint8_t> bytes, int& width, int& height);

// The first image of TIFF bytes measured from its header: Sound with width and height when the header and
// first directory are whole and the size is within the limits; NotPng (not TIFF) for other bytes.
ImageCheck checkTiff(std::span<const uint8_t> bytes, int& width, int& height);

// The formats the game decodes, told by their signature before a byte goes to a decoder.
enum class ImageFormat { Png, Tiff };
// Sound bytes of one of `allowed` formats within the limits: true with the format and the size from the
// header; false with `why` otherwise (another format, a damaged file, a size beyond the limits).
bool checkImageBytes(std::span<const uint8_t> bytes, bool allowTiff, ImageFormat& format, int& width,
                     int& height, std::string& why);
// The image library's name of a format, for a typed load that never guesses.
const char* imageTypeName(ImageFormat format);

// Reads a whole regular file of at most kMaxImageFileBytes (opened once, see OpenFile); false with `why`
// otherwise.
bool readImageFile(const std::string& path, std::vector<uint8_t>& bytes, std::string* why = nullptr);

}  // namespace engine
