// The headless backend: measures images without any image library, plays nothing, draws nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/asset_file.h"
#include "engine/backend.h"

namespace engine {

// Plays nothing, but checks each sound file once, as a real player would find it missing or not a sound.
class SilentAudio : public AudioBackend {
public:
    void playMusic(const std::string& path, bool) override { check(path, kMaxMusicFileBytes); }
    void pauseMusic() override {}
    void resumeMusic() override {}
    void stopMusic() override {}
    void playEffect(unsigned, const std::string& path, bool, float, float, float) override {
        check(path, kMaxEffectFileBytes);
    }
    void stopEffect(unsigned) override {}
    void setEffectsVolume(float) override {}
    void resetReports() override { checked_.clear(); }

private:
    void check(const std::string& path, uintmax_t limit);
    std::set<std::string> checked_;
};

// Decodes image bytes (PNG or TIFF) to RGBA, row 0 at the top; false when they cannot be decoded.
using PixelDecoder = std::function<bool(const std::vector<uint8_t>& bytes, int& width, int& height,
                                        std::vector<uint8_t>& rgba)>;

class HeadlessBackend : public Backend {
public:
    // Without a decoder, image bytes (an effect's embedded image) are checked and measured from their
    // header, and their pixels come out transparent: nothing is drawn from them. A host that takes
    // pictures installs a real decoder first.
    bool decodeImageMemory(const std::vector<uint8_t>& bytes, int& width, int& height,
                           std::vector<uint8_t>& rgba) override;
    void setPixelDecoder(PixelDecoder decoder) { decoder_ = std::move(decoder); }
    AudioBackend& audio() override { return audio_; }

private:
    SilentAudio audio_;
    PixelDecoder decoder_;
};

}  // namespace engine
