// Decoded sizes of WAVE and MP3 files from their headers.
#include "engine/sound_size.h"

#include <algorithm>
#include <cstring>

#include "engine/asset_file.h"

namespace engine {

namespace {

uint32_t le32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

// Sample frames at `rate` become this many bytes in the mixer's format (rounded up).
uint64_t mixedBytes(uint64_t frames, uint32_t rate, const MixFormat& f) {
    const uint64_t perFrame = uint64_t(f.channels) * uint64_t(f.sampleBytes);
    // frames <= 2^32 and rates <= 2^32: the product fits in 64 bits only when split like this.
    const uint64_t out =
        frames / rate * uint64_t(f.rate) + (frames % rate * uint64_t(f.rate) + rate - 1) / rate;
    return out * perFrame;
}

bool wavBytes(const std::vector<uint8_t>& s, const MixFormat& f, uint64_t& decoded, std::string& why) {
    size_t at = 12;
    uint32_t rate = 0;
    unsigned channels = 0, bits = 0, block = 0, tag = 0;
    bool haveFormat = false;
    while (at + 8 <= s.size()) {
        const uint8_t* chunk = s.data() + at;
        const uint64_t claimed = le32(chunk + 4);
        const uint64_t present = std::min<uint64_t>(claimed, s.size() - at - 8);
        if (std::memcmp(chunk, "fmt ", 4) == 0 && present >= 16) {
            tag = le16(chunk + 8);
            channels = le16(chunk + 10);
            rate = le32(chunk + 12);
            block = le16(chunk + 20);
            bits = le16(chunk + 22);
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat || rate == 0 || channels == 0) {
                why = "a WAVE file without a usable format";
                return false;
            }
            // PCM and float frames are a block each; compressed ones (ADPCM and the like) hold at most
            // about two samples per byte.
            const bool plain = tag == 1 || tag == 3 || tag == 0xfffe;
            const uint64_t frames = plain && block > 0 ? present / block : present * 2 / channels + 1;
            (void)bits;
            decoded = mixedBytes(frames, rate, f);
            return true;
        }
        at += 8 + size_t(present) + (present & 1);
    }
    why = "a WAVE file without sound data";
    return false;
}

// MPEG audio frame headers, every version and layer, as decoders find them: a frame's length comes from
// its header, and bytes that are no header are skipped one at a time, as a decoder resynchronises.
bool mp3Bytes(const std::vector<uint8_t>& s, const MixFormat& f, uint64_t& decoded, std::string& why) {
    static const uint16_t kBitrates[2][3][15] = {
        {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
         {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
         {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}},
        {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
         {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
         {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}}};
    static const uint32_t kRates[3] = {44100, 48000, 32000};
    size_t at = 0;
    if (s.size() >= 10 && s[0] == 'I' && s[1] == 'D' && s[2] == '3')
        at = 10 + (size_t(s[6] & 0x7f) << 21 | size_t(s[7] & 0x7f) << 14 | size_t(s[8] & 0x7f) << 7 |
                   size_t(s[9] & 0x7f));
    uint64_t total = 0;
    bool any = false;
    while (at + 4 <= s.size()) {
        const uint8_t* h = s.data() + at;
        const unsigned version = (h[1] >> 3) & 3, layer = (h[1] >> 1) & 3, bitrate = h[2] >> 4,
                       rateIndex = (h[2] >> 2) & 3, padding = (h[2] >> 1) & 1;
        if (h[0] != 0xff || (h[1] & 0xe0) != 0xe0 || version == 1 || layer == 0 || bitrate == 15 ||
            rateIndex == 3) {
            ++at;
            continue;
        }
        const bool mpeg1 = version == 3;
        const uint32_t rate = kRates[rateIndex] >> (mpeg1 ? 0 : version == 2 ? 1 : 2);
        const unsigned layerIndex = 3 - layer;  // 0: layer I, 1: II, 2: III
        const uint32_t samples = layerIndex == 0 ? 384 : layerIndex == 1 || mpeg1 ? 1152 : 576;
        total += mixedBytes(samples, rate, f);
        any = true;
        // A free-format frame (bitrate 0) has no length in its header: the next sync is searched for.
        const uint32_t kbps = kBitrates[mpeg1 ? 0 : 1][layerIndex][bitrate];
        size_t length = 1;
        if (kbps != 0)
            length = layerIndex == 0 ? size_t(12 * kbps * 1000 / rate + padding) * 4
                                     : size_t(samples / 8) * kbps * 1000 / rate + padding;
        at += std::max<size_t>(length, 1);
    }
    if (!any) {
        why = "an MP3 file without a frame";
        return false;
    }
    decoded = total;
    return true;
}

}  // namespace

bool decodedSoundBytes(const std::vector<uint8_t>& sound, const MixFormat& format, uint64_t& decoded,
                       std::string& why) {
    decoded = 0;
    if (format.rate <= 0 || format.channels <= 0 || format.sampleBytes <= 0) {
        why = "no mixer format";
        return false;
    }
    if (sound.size() >= 12 && std::memcmp(sound.data(), "RIFF", 4) == 0 &&
        std::memcmp(sound.data() + 8, "WAVE", 4) == 0)
        return wavBytes(sound, format, decoded, why);
    return mp3Bytes(sound, format, decoded, why);
}

void trimWaveChunks(std::vector<uint8_t>& s) {
    if (s.size() < 12 || std::memcmp(s.data(), "RIFF", 4) != 0 || std::memcmp(s.data() + 8, "WAVE", 4) != 0)
        return;
    auto put = [&s](size_t at, uint64_t v) {
        for (int i = 0; i < 4; ++i) s[at + size_t(i)] = uint8_t(v >> (8 * i));
    };
    if (le32(s.data() + 4) > s.size() - 8) put(4, s.size() - 8);
    size_t at = 12;
    while (at + 8 <= s.size()) {
        const uint64_t room = s.size() - at - 8;
        uint64_t claimed = le32(s.data() + at + 4);
        if (claimed > room) put(at + 4, claimed = room);
        at += 8 + size_t(claimed) + (claimed & 1);
    }
}

std::string effectSizeProblem(const std::vector<uint8_t>& sound, const MixFormat& format) {
    uint64_t decoded = 0;
    std::string why;
    if (!decodedSoundBytes(sound, format, decoded, why)) return why;
    if (decoded > kMaxDecodedEffectBytes)
        return "larger than " + byteLimitText(kMaxDecodedEffectBytes) + " when decoded";
    return {};
}

}  // namespace engine
