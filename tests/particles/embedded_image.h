// Embedded particle images as editors write them (gzip, then base64) and back, for the particle image tests.
#pragma once

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace particletest {

// Bytes compressed as a property list embeds them: gzip, or a plain zlib stream.
inline std::string compress(const std::string& bytes, bool gzip) {
    z_stream zs{};
    EXPECT_EQ(deflateInit2(&zs, 9, Z_DEFLATED, gzip ? 15 + 16 : 15, 8, Z_DEFAULT_STRATEGY), Z_OK);
    std::string out(deflateBound(&zs, uLong(bytes.size())) + 32, '\0');
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    zs.avail_in = uInt(bytes.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = uInt(out.size());
    EXPECT_EQ(deflate(&zs, Z_FINISH), Z_STREAM_END);
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

inline std::string gzipBytes(const std::vector<uint8_t>& bytes) {
    return compress(std::string(bytes.begin(), bytes.end()), true);
}

inline const char* kBase64Digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

inline std::string toBase64(const std::string& bytes) {
    std::string out;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        uint32_t v = uint32_t(uint8_t(bytes[i])) << 16;
        if (i + 1 < bytes.size()) v |= uint32_t(uint8_t(bytes[i + 1])) << 8;
        if (i + 2 < bytes.size()) v |= uint8_t(bytes[i + 2]);
        out += kBase64Digits[(v >> 18) & 63];
        out += kBase64Digits[(v >> 12) & 63];
        out += i + 1 < bytes.size() ? kBase64Digits[(v >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? kBase64Digits[v & 63] : '=';
    }
    return out;
}

// The image bytes inside a property list's `textureImageData` (gzip or zlib under base64).
inline std::vector<uint8_t> embeddedBytes(const std::string& text) {
    std::vector<uint8_t> packed;
    uint32_t bits = 0;
    int count = 0;
    for (char ch : text) {
        const char* at = ch ? std::strchr(kBase64Digits, ch) : nullptr;
        if (!at) continue;  // white space and padding
        bits = bits << 6 | uint32_t(at - kBase64Digits);
        if ((count += 6) >= 8) {
            count -= 8;
            packed.push_back(uint8_t(bits >> count));
        }
    }
    z_stream zs{};
    EXPECT_EQ(inflateInit2(&zs, 15 + 32), Z_OK);
    std::vector<uint8_t> out(1 << 20);
    zs.next_in = packed.data();
    zs.avail_in = uInt(packed.size());
    zs.next_out = out.data();
    zs.avail_out = uInt(out.size());
    EXPECT_EQ(inflate(&zs, Z_FINISH), Z_STREAM_END);
    out.resize(zs.total_out);
    inflateEnd(&zs);
    return out;
}

}  // namespace particletest
