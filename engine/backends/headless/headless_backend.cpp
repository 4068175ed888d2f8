// The headless backend: images are checked and measured without being decoded; nothing is drawn or played.
#include "engine/backends/headless/headless_backend.h"

#include "engine/director.h"
#include "engine/image_check.h"
#include "engine/log.h"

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

// An MP3 starts with an ID3 tag or straight with a frame header (eleven set sync bits).
bool looksLikeMp3(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    uint8_t head[10] = {};
    if (!in.read(reinterpret_cast<char*>(head), sizeof head)) return false;
    if (head[0] == 'I' && head[1] == 'D' && head[2] == '3') {
        // Skip the tag (its size is four 7-bit bytes) and look at the first frame.
        const uint32_t tag = uint32_t(head[6] & 0x7f) << 21 | uint32_t(head[7] & 0x7f) << 14 |
                             uint32_t(head[8] & 0x7f) << 7 | uint32_t(head[9] & 0x7f);
        in.seekg(std::streamoff(10 + tag));
        if (!in.read(reinterpret_cast<char*>(head), 2)) return false;
    }
    return head[0] == 0xff && (head[1] & 0xe0) == 0xe0;
}

}  // namespace

void SilentAudio::check(const std::string& path) {
    if (!checked_.insert(path).second) return;
    std::error_code ec;
    if (std::filesystem::is_regular_file(path, ec) && looksLikeMp3(path)) return;
    std::string name = path;
    const std::string& root = Director::get().assetRoot();
    if (!root.empty() && name.rfind(root + "/", 0) == 0) name = name.substr(root.size() + 1);
    logEngineError("cannot load sound \"" + name + "\": missing or not an MP3 file");
}

bool HeadlessBackend::decodeImageMemory(const std::vector<uint8_t>& bytes, int& width, int& height,
                                        std::vector<uint8_t>& rgba) {
    if (bytes.empty()) return false;
    int w = 0, h = 0;
    if (checkPng(bytes, w, h) == ImageCheck::Broken) return false;  // before a pixel is decoded
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    if (!rw) return false;
    return surfaceToRgba(IMG_Load_RW(rw, 1), width, height, &rgba);
}

}  // namespace engine
