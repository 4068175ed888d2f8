// Checking image files before anything decodes them.
#include "engine/image_check.h"

#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>

namespace engine {

namespace {

uint32_t bigEndian32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

const uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

bool validDepth(uint8_t colour, uint8_t depth) {
    switch (colour) {
        case 0: return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
        case 3: return depth == 1 || depth == 2 || depth == 4 || depth == 8;
        case 2:
        case 4:
        case 6: return depth == 8 || depth == 16;
    }
    return false;
}

}  // namespace

ImageCheck checkPng(const std::vector<uint8_t>& f, int& width, int& height) {
    if (f.size() < 8 || std::memcmp(f.data(), kPngSignature, 8) != 0) return ImageCheck::NotPng;
    size_t pos = 8;
    bool header = false, data = false;
    int w = 0, h = 0;
    while (pos + 12 <= f.size()) {
        const uint32_t length = bigEndian32(&f[pos]);
        if (length > f.size() - pos - 12) return ImageCheck::Broken;
        const uint8_t* type = &f[pos + 4];
        const uint8_t* body = &f[pos + 8];
        if (uint32_t(crc32(0L, type, uInt(length + 4))) != bigEndian32(body + length)) return ImageCheck::Broken;
        if (std::memcmp(type, "IHDR", 4) == 0) {
            if (header || length != 13) return ImageCheck::Broken;
            const uint32_t bw = bigEndian32(body), bh = bigEndian32(body + 4);
            if (bw == 0 || bh == 0 || bw > uint32_t(kMaxImageSide) || bh > uint32_t(kMaxImageSide))
                return ImageCheck::Broken;
            if (!validDepth(body[9], body[8])) return ImageCheck::Broken;
            w = int(bw);
            h = int(bh);
            header = true;
        } else if (!header) {
            return ImageCheck::Broken;  // the header comes first
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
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

bool readImageFile(const std::string& path, std::vector<uint8_t>& bytes) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return false;
    const uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec || size == 0 || size > kMaxImageFileBytes) return false;
    std::ifstream in(path, std::ios::binary);
    bytes.resize(static_cast<size_t>(size));
    return bool(in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(size)));
}

}  // namespace engine
