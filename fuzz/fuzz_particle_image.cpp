// Fuzzes embedded particle images: the bytes, base64-encoded as editors write them, go through the
// base64 and gzip/zlib decoding, the header checks and the decoder. An odd first byte passes the rest
// of the input as the property list's text itself, so broken base64 is reached too.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/director.h"
#include "engine/particles.h"
#include "engine/runtime.h"

namespace {

std::string base64(const uint8_t* p, size_t n) {
    static const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < n; i += 3) {
        uint32_t v = uint32_t(p[i]) << 16;
        if (i + 1 < n) v |= uint32_t(p[i + 1]) << 8;
        if (i + 2 < n) v |= p[i + 2];
        out += digits[(v >> 18) & 63];
        out += digits[(v >> 12) & 63];
        out += i + 1 < n ? digits[(v >> 6) & 63] : '=';
        out += i + 2 < n ? digits[v & 63] : '=';
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    engine::ParticleConfig config;
    config.textureImageData = (data[0] & 1) ? std::string(reinterpret_cast<const char*>(data + 1), size - 1)
                                            : base64(data + 1, size - 1);
    const engine::Texture* t = engine::loadParticleTexture(config, "fuzz.plist");
    if (!t || t->width <= 0 || t->height <= 0 || t->rgba.size() != size_t(t->width) * size_t(t->height) * 4)
        std::abort();
    // Each input is a launch of its own: nothing kept grows over the run.
    engine::Director::get().textureCache().clear();
    engine::resetParticleSeeds();
    return 0;
}
