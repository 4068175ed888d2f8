// The headless backend: images are checked and measured without being decoded; nothing is drawn or played.
// It uses no image, display or sound library, so a headless run loads none of them.
#include "engine/backends/headless/headless_backend.h"

#include "engine/director.h"
#include "engine/image_check.h"
#include "engine/log.h"

#include <cstring>
#include <filesystem>
#include <fstream>

namespace engine {

namespace {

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

bool measureTiff(const std::vector<uint8_t>& b, int& width, int& height) {
    if (b.size() < 8) return false;
    const bool little = b[0] == 'I' && b[1] == 'I', big = b[0] == 'M' && b[1] == 'M';
    if (!little && !big) return false;
    auto u16 = [&](size_t at) -> uint32_t {
        return little ? uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 : uint32_t(b[at]) << 8 | uint32_t(b[at + 1]);
    };
    auto u32 = [&](size_t at) -> uint32_t { return little ? u16(at) | u16(at + 2) << 16 : u16(at) << 16 | u16(at + 2); };
    if (u16(2) != 42) return false;
    const size_t ifd = u32(4);
    if (ifd < 8 || ifd > b.size() - 2) return false;
    const size_t entries = u16(ifd);
    if (entries > (b.size() - ifd - 2) / 12) return false;
    uint32_t w = 0, h = 0;
    for (size_t i = 0; i < entries; ++i) {
        const size_t e = ifd + 2 + i * 12;
        const uint32_t tag = u16(e), type = u16(e + 2);
        const uint32_t value = type == 3 ? u16(e + 8) : type == 4 ? u32(e + 8) : 0;
        if (tag == 256) w = value;  // image width
        if (tag == 257) h = value;  // image length
    }
    if (w == 0 || h == 0 || w > uint32_t(kMaxImageSide) || h > uint32_t(kMaxImageSide)) return false;
    width = int(w);
    height = int(h);
    return true;
}

bool HeadlessBackend::decodeImageMemory(const std::vector<uint8_t>& bytes, int& width, int& height,
                                        std::vector<uint8_t>& rgba) {
    if (bytes.empty()) return false;
    int w = 0, h = 0;
    const ImageCheck check = checkPng(bytes, w, h);
    if (check == ImageCheck::Broken) return false;  // before a pixel is decoded
    if (decoder_) return decoder_(bytes, width, height, rgba);
    if (check == ImageCheck::NotPng && !measureTiff(bytes, w, h)) return false;
    width = w;
    height = h;
    rgba.assign(size_t(w) * size_t(h) * 4, 0);
    return true;
}

}  // namespace engine
