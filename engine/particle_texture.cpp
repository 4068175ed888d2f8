// The image of a particle effect: a file beside the property list, the image embedded in it, or a dot.
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <unordered_set>
#include <vector>

#include "engine/asset_file.h"
#include "engine/director.h"
#include "engine/image_check.h"
#include "engine/log.h"
#include "engine/particles.h"
#include "engine/tiff_image.h"

namespace engine {

namespace {

bool base64Decode(const std::string& text, std::vector<uint8_t>& out) {
    auto value = [](char ch) -> int {
        if (ch >= 'A' && ch <= 'Z') return ch - 'A';
        if (ch >= 'a' && ch <= 'z') return ch - 'a' + 26;
        if (ch >= '0' && ch <= '9') return ch - '0' + 52;
        if (ch == '+') return 62;
        if (ch == '/') return 63;
        return -1;
    };
    out.clear();
    out.reserve(text.size() * 3 / 4);
    uint32_t bits = 0;
    int count = 0;
    bool padded = false;
    for (char ch : text) {
        if (ch == ' ' || ch == '\n' || ch == '\r' || ch == '\t') continue;
        if (ch == '=') {
            padded = true;
            continue;
        }
        const int v = value(ch);
        if (v < 0 || padded) return false;
        bits = (bits << 6) | uint32_t(v);
        if (++count == 4) {
            out.push_back(uint8_t(bits >> 16));
            out.push_back(uint8_t(bits >> 8));
            out.push_back(uint8_t(bits));
            bits = 0;
            count = 0;
        }
    }
    if (count == 1) return false;
    if (count == 2) out.push_back(uint8_t(bits >> 4));
    if (count == 3) {
        out.push_back(uint8_t(bits >> 10));
        out.push_back(uint8_t(bits >> 2));
    }
    return !out.empty();
}

// An embedded particle image is a few kilobytes; refuse anything inflating past this.
constexpr size_t kMaxInflatedBytes = 16u << 20;

// Editors write gzip streams, older ones bare zlib; 15 + 32 lets zlib tell them apart by the header.
bool inflateAny(const std::vector<uint8_t>& in, std::vector<uint8_t>& out) {
    z_stream zs{};
    if (inflateInit2(&zs, 15 + 32) != Z_OK) return false;
    zs.next_in = const_cast<Bytef*>(in.data());
    zs.avail_in = uInt(in.size());
    out.clear();
    uint8_t chunk[16384];
    int rc = Z_OK;
    while (rc == Z_OK) {
        zs.next_out = chunk;
        zs.avail_out = sizeof chunk;
        rc = inflate(&zs, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) break;
        out.insert(out.end(), chunk, chunk + (sizeof chunk - zs.avail_out));
        if (out.size() > kMaxInflatedBytes) {  // a particle texture is small; this is not one
            rc = Z_MEM_ERROR;
            break;
        }
        if (rc == Z_OK && zs.avail_in == 0 && zs.avail_out != 0) {
            rc = Z_DATA_ERROR;  // truncated stream
            break;
        }
    }
    inflateEnd(&zs);
    return rc == Z_STREAM_END && !out.empty();
}

// Like a broken property list, a broken, missing or refused particle image is reported once a launch.
std::unordered_set<std::string> gReported;

void reportOnce(const std::string& key, const std::string& text) {
    if (gReported.insert(key).second) logEngineError(text);
}

const Texture* defaultDot() {
    const std::string key = "particle:dot";
    constexpr int kSize = 32;
    std::vector<uint8_t> rgba(size_t(kSize) * kSize * 4);
    const float centre = kSize / 2.0f, radius = kSize / 2.0f, soft = 4.0f;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const float d = std::hypot(x + 0.5f - centre, y + 0.5f - centre);
            const float a = std::clamp((radius - d) / soft, 0.0f, 1.0f);
            const uint8_t alpha = uint8_t(std::lround(a * 255.0f));
            uint8_t* px = &rgba[(size_t(y) * kSize + x) * 4];
            px[0] = px[1] = px[2] = 255;
            px[3] = alpha;
        }
    }
    return Director::get().textureCache().addPixels(key, kSize, kSize, std::move(rgba));
}

bool decodeEmbedded(const std::string& data, int& w, int& h, std::vector<uint8_t>& rgba, std::string& why) {
    std::vector<uint8_t> packed, image;
    if (!base64Decode(data, packed)) {
        why = "not base64";
        return false;
    }
    if (!inflateAny(packed, image)) {
        why = image.size() > kMaxInflatedBytes
                  ? "larger than " + byteLimitText(kMaxInflatedBytes) + " when inflated"
                  : "not a gzip or zlib stream";
        return false;
    }
    ImageFormat format;
    if (!checkImageBytes(image, true, format, w, h, why)) return false;  // told by the header alone
    // TIFF is read by the engine itself: not every host's image library has it.
    if (format == ImageFormat::Tiff) return decodeTiff(image, w, h, rgba, why);
    if (!Director::get().backend().decodeImageMemory(image, w, h, rgba) || w <= 0 || h <= 0 ||
        rgba.size() < size_t(w) * size_t(h) * 4) {
        why = "not a readable PNG or TIFF image";
        return false;
    }
    return true;
}

}  // namespace

void resetParticleImageReports() { gReported.clear(); }

// Images keep straight alpha whatever the effect's blend mode; the painter makes the premultiplied copies
// the (1, 1) and (1, 771) blend functions want. The cache keeps the first texture added under a key, so
// every effect of one file shares one image; decoding the few embedded bytes again on each creation is
// cheaper than a second index of the cache.
namespace {

// The name of an image beside the effect's file, joined as paths join (which also folds a doubled
// separator). An effect at the top of the pack naming a plain image, as every effect of the game
// does, needs no path built for each burst of stars.
std::string besideEffect(const std::string& plistFile, const std::string& name) {
    if (plistFile.find('/') == std::string::npos && name.find("//") == std::string::npos) return name;
    return (std::filesystem::path(plistFile).parent_path() / name).generic_string();
}

}  // namespace

const Texture* loadParticleTexture(const ParticleConfig& config, const std::string& plistFile) {
    Director& director = Director::get();

    std::string named;
    const std::string problem = config.namesTexture ? assetNameProblem(config.textureFileName) : "";
    if (!problem.empty()) {
        // A name that would leave the asset folder is never opened. An empty one beside embedded pixels
        // is what some editors write: the pixels are the image then.
        if (!config.textureFileName.empty() || config.textureImageData.empty())
            reportOnce(plistFile + "\n" + config.textureFileName, "refused particle image \"" +
                                                                      config.textureFileName + "\" in \"" +
                                                                      plistFile + "\": " + problem);
    } else if (!config.textureFileName.empty()) {
        named = besideEffect(plistFile, config.textureFileName);
        std::error_code ec;
        if (assetNameProblem(named).empty() &&
            std::filesystem::is_regular_file(director.assetPath(named), ec)) {
            const Texture* t = director.textureCache().get(named);
            if (t && !t->placeholder) return t;
            if (config.textureImageData.empty()) return defaultDot();  // the cache logged it
        }
    }

    if (!config.textureImageData.empty()) {
        // Keyed by content too: two asset folders may ship different images under one effect name.
        const std::string key =
            "particle:" + plistFile + ":" + std::to_string(std::hash<std::string>{}(config.textureImageData));
        int w = 0, h = 0;
        std::vector<uint8_t> rgba;
        std::string why;
        if (decodeEmbedded(config.textureImageData, w, h, rgba, why)) {
            return Director::get().textureCache().addPixels(key, w, h, std::move(rgba));
        }
        reportOnce(key, "broken particle image in \"" + plistFile + "\": " + why);
        return defaultDot();
    }

    // A file named but not shipped, with nothing embedded to fall back on, is a missing asset. A file that
    // names no image at all asks for the default dot.
    if (!named.empty())
        reportOnce(named, "missing particle image \"" + named + "\" for \"" + plistFile + "\"");
    return defaultDot();
}

}  // namespace engine
