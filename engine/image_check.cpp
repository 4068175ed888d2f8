// Checking image files before anything decodes them.
#include "engine/image_check.h"

#include <cstring>

#include "engine/asset_file.h"
#include "engine/crc32.h"

namespace engine {

namespace {

// Judges from the raw bytes whether an image is a PNG or TIFF fit to decode, without decoding a
// pixel. checkImageBytes tries PNG first and goes on to TIFF only when the signature does not
// match and the caller allows it; a PNG found broken ends the search. Both checkers write width
// and height only on the path that returns Sound, so a refused file leaves the caller's values
// alone. readImageFile only loads bytes and judges nothing about their format.
uint32_t bigEndian32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

const uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

// Colour type and depth are valid only as a pair: depth 16 passes with colour 0 but not with 3,
// depth 4 with 3 but not with 2. An unlisted colour such as 5 leaves the switch and is refused.
bool validDepth(uint8_t colour, uint8_t depth) {
    switch (colour) {
        case 0:
            return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
        case 3:
            return depth == 1 || depth == 2 || depth == 4 || depth == 8;
        case 2:
        case 4:
        case 6:
            return depth == 8 || depth == 16;
    }
    return false;
}

}  // namespace

ImageCheck checkPng(std::span<const uint8_t> f, int& width, int& height) {
    if (f.size() < 8 || std::memcmp(f.data(), kPngSignature, 8) != 0) return ImageCheck::NotPng;
    size_t pos = 8;
    bool header = false, data = false;
    int w = 0, h = 0;
    // Twelve bytes are a chunk with an empty body: length, type and checksum. Having them keeps
    // the reads below in bounds and the subtraction from wrapping.
    while (pos + 12 <= f.size()) {
        const uint32_t length = bigEndian32(&f[pos]);
        // Compared by subtraction so that a huge length cannot overflow a sum: in a 100-byte file
        // at pos 33, at most 55 body bytes pass.
        if (length > f.size() - pos - 12) return ImageCheck::Broken;
        const uint8_t* type = &f[pos + 4];
        const uint8_t* body = &f[pos + 8];
        // The checksum covers type and body but not the length field, hence the 4 added.
        if (crc32Of(0, type, size_t(length) + 4) != bigEndian32(body + length)) return ImageCheck::Broken;
        if (std::memcmp(type, "IHDR", 4) == 0) {
            // Exactly 13 bytes also keeps the fixed reads of the body below in bounds.
            if (header || length != 13) return ImageCheck::Broken;
            const uint32_t bw = bigEndian32(body), bh = bigEndian32(body + 4);
            // Tested unsigned, before the casts to int, with the product in 64 bits: 4096 by 2048
            // just passes, 4096 by 2049 does not.
            if (bw == 0 || bh == 0 || bw > uint32_t(kMaxImageSide) || bh > uint32_t(kMaxImageSide) ||
                uint64_t(bw) * bh > kMaxImagePixels)
                return ImageCheck::Broken;
            if (!validDepth(body[9], body[8])) return ImageCheck::Broken;
            w = int(bw);
            h = int(bh);
            header = true;
        } else if (!header) {
            return ImageCheck::Broken;  // the header comes first
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
            // An empty data chunk is accepted but does not count as image data.
            data = data || length > 0;
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            if (!data) return ImageCheck::Broken;
            width = w;
            height = h;
            return ImageCheck::Sound;
        }
        pos += size_t(length) + 12;
    }
    return ImageCheck::Broken;  // no end chunk: truncated
}

ImageCheck checkTiff(std::span<const uint8_t> f, int& width, int& height) {
    if (f.size() < 8) return ImageCheck::NotPng;
    const bool little = f[0] == 'I' && f[1] == 'I' && f[2] == 42 && f[3] == 0;
    const bool big = f[0] == 'M' && f[1] == 'M' && f[2] == 0 && f[3] == 42;
    if (!little && !big) return ImageCheck::NotPng;
    // Neither reader checks bounds; each use relies on a size test made before it.
    auto u16 = [&](size_t at) {
        return little ? uint32_t(f[at]) | uint32_t(f[at + 1]) << 8 : uint32_t(f[at]) << 8 | f[at + 1];
    };
    auto u32 = [&](size_t at) { return little ? u16(at) | u16(at + 2) << 16 : u16(at) << 16 | u16(at + 2); };
    const uint32_t dir = u32(4);
    if (dir < 8 || size_t(dir) + 2 > f.size()) return ImageCheck::Broken;
    const uint32_t entries = u16(dir);
    // With the directory at 8 and two entries, the file needs 8 + 2 + 24 = 34 bytes. This one test
    // covers every read in the loop.
    if (entries == 0 || size_t(dir) + 2 + size_t(entries) * 12 > f.size()) return ImageCheck::Broken;
    uint32_t w = 0, h = 0;
    for (uint32_t i = 0; i < entries; ++i) {
        const size_t e = size_t(dir) + 2 + size_t(i) * 12;
        const uint32_t tag = u16(e), type = u16(e + 2), count = u32(e + 4);
        if (tag != 256 && tag != 257) continue;
        // The decoder keeps the first of two widths and we would measure the last: refused, like any
        // width or height it could read differently.
        uint32_t& side = tag == 256 ? w : h;
        // A nonzero side doubles as the mark that its tag was seen, so a stored zero must be
        // refused below.
        if (side != 0 || count != 1 || (type != 3 && type != 4)) return ImageCheck::Broken;
        // A 16-bit value fills only the first two bytes of its field: read as 32 bits in a
        // big-endian file, 640 would become 41943040.
        side = type == 3 ? u16(e + 8) : u32(e + 8);
        if (side == 0) return ImageCheck::Broken;
    }
    if (w == 0 || h == 0 || w > uint32_t(kMaxImageSide) || h > uint32_t(kMaxImageSide) ||
        uint64_t(w) * h > kMaxImagePixels)
        return ImageCheck::Broken;
    width = int(w);
    height = int(h);
    return ImageCheck::Sound;
}

bool checkImageBytes(std::span<const uint8_t> bytes, bool allowTiff, ImageFormat& format, int& width,
                     int& height, std::string& why) {
    switch (checkPng(bytes, width, height)) {
        case ImageCheck::Sound:
            format = ImageFormat::Png;
            return true;
        case ImageCheck::Broken:
            why = "a damaged PNG image or one beyond " + std::to_string(kMaxImageSide) + " pixels a side";
            return false;
        case ImageCheck::NotPng:
            break;
    }
    if (allowTiff) {
        switch (checkTiff(bytes, width, height)) {
            case ImageCheck::Sound:
                format = ImageFormat::Tiff;
                return true;
            case ImageCheck::Broken:
                why =
                    "a damaged TIFF image or one beyond " + std::to_string(kMaxImageSide) + " pixels a side";
                return false;
            case ImageCheck::NotPng:
                break;
        }
    }
    why = allowTiff ? "not a PNG or TIFF image" : "not a PNG image";
    return false;
}

const char* imageTypeName(ImageFormat format) { return format == ImageFormat::Png ? "PNG" : "TIF"; }

bool readImageFile(const std::string& path, std::vector<uint8_t>& bytes, std::string* why) {
    std::string problem;
    // An empty file counts as a failure even when the read succeeds.
    if (readRegularFile(path, kMaxImageFileBytes, bytes, problem) && !bytes.empty()) return true;
    if (why) *why = problem.empty() ? "an empty file" : problem;
    return false;
}

}  // namespace engine
