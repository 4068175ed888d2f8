// The headless backend: images are checked and measured without being decoded; nothing is drawn or played.
#include "engine/backends/headless/headless_backend.h"

#include <SDL_image.h>
#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>

namespace engine {

namespace {

bool surfaceToRgba(SDL_Surface* s, int& width, int& height, std::vector<uint8_t>* rgba) {
    if (!s) return false;
    width = s->w;
    height = s->h;
    if (rgba) {
        SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);  // bytes R, G, B, A
        if (!c) {
            SDL_FreeSurface(s);
            return false;
        }
        rgba->resize(size_t(c->w) * size_t(c->h) * 4);
        for (int y = 0; y < c->h; ++y)
            std::memcpy(rgba->data() + size_t(y) * size_t(c->w) * 4,
                        static_cast<const uint8_t*>(c->pixels) + size_t(y) * size_t(c->pitch), size_t(c->w) * 4);
        SDL_FreeSurface(c);
    }
    SDL_FreeSurface(s);
    return width > 0 && height > 0;
}

uint32_t bigEndian32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

// No image of the game comes near this; a larger file is not taken for one.
constexpr uintmax_t kMaxImageFileBytes = 64u << 20;

const uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

// A PNG is sound when every chunk is whole with a matching checksum, the header is valid, image data is
// present and the end chunk closes the file. Decoding every pixel only to learn the size would cost the
// simulator most of its time; a damaged or truncated file still fails here.
bool checkPng(const std::vector<uint8_t>& f, int& width, int& height) {
    size_t pos = 8;
    bool header = false, data = false;
    while (pos + 12 <= f.size()) {
        const uint32_t length = bigEndian32(&f[pos]);
        if (length > f.size() - pos - 12) return false;
        const uint8_t* type = &f[pos + 4];
        const uint8_t* body = &f[pos + 8];
        const uint32_t crc = uint32_t(crc32(0L, type, uInt(length + 4)));
        if (crc != bigEndian32(body + length)) return false;
        if (std::memcmp(type, "IHDR", 4) == 0) {
            if (header || length != 13) return false;
            width = int(bigEndian32(body));
            height = int(bigEndian32(body + 4));
            const uint8_t depth = body[8], colour = body[9];
            const bool depthOk = (colour == 0 && (depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16)) ||
                                 (colour == 3 && (depth == 1 || depth == 2 || depth == 4 || depth == 8)) ||
                                 ((colour == 2 || colour == 4 || colour == 6) && (depth == 8 || depth == 16));
            if (!depthOk || width <= 0 || height <= 0 || width > 65535 || height > 65535) return false;
            header = true;
        } else if (!header) {
            return false;  // the header must come first
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
            data = data || length > 0;
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            return data;
        }
        pos += size_t(length) + 12;
    }
    return false;  // no end chunk: truncated
}

}  // namespace

bool HeadlessBackend::decodeImageSize(const std::string& path, int& width, int& height) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return false;
    const uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec || size == 0 || size > kMaxImageFileBytes) return false;
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    if (!in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(size))) return false;
    if (bytes.size() >= 8 && std::memcmp(bytes.data(), kPngSignature, 8) == 0) return checkPng(bytes, width, height);
    // Anything else is left to the image library to recognise.
    std::vector<uint8_t> rgba;
    return decodeImageMemory(bytes, width, height, rgba);
}

bool HeadlessBackend::decodeImageMemory(const std::vector<uint8_t>& bytes, int& width, int& height,
                                        std::vector<uint8_t>& rgba) {
    if (bytes.empty()) return false;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    if (!rw) return false;
    return surfaceToRgba(IMG_Load_RW(rw, 1), width, height, &rgba);
}

}  // namespace engine
