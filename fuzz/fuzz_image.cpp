// Fuzzes the image header checks with arbitrary bytes; what they accept is decoded, and the decoder must
// find the size the header claimed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/backends/headless/headless_backend.h"
#include "engine/image_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> bytes(data, data + size);
    engine::ImageFormat format;
    int w = 0, h = 0;
    std::string why;
    if (!engine::checkImageBytes(bytes, true, format, w, h, why)) return 0;
    if (w <= 0 || h <= 0 || w > engine::kMaxImageSide || h > engine::kMaxImageSide) std::abort();
    static engine::HeadlessBackend backend;
    int dw = 0, dh = 0;
    std::vector<uint8_t> rgba;
    if (backend.decodeImageMemory(bytes, dw, dh, rgba) &&
        (dw != w || dh != h || rgba.size() != size_t(w) * h * 4))
        std::abort();
    return 0;
}
