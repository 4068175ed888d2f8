// The headless backend: decodes images for their sizes, plays nothing, draws nothing.
#pragma once

#include <set>
#include <string>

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

class HeadlessBackend : public Backend {
public:
    bool decodeImageMemory(const std::vector<uint8_t>& bytes, int& width, int& height,
                           std::vector<uint8_t>& rgba) override;
    AudioBackend& audio() override { return audio_; }

private:
    SilentAudio audio_;
};

}  // namespace engine
