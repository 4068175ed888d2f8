// The headless backend: decodes images for their sizes, plays nothing, draws nothing.
#pragma once

#include "engine/backend.h"

namespace engine {

class SilentAudio : public AudioBackend {
public:
    void playMusic(const std::string&, bool) override {}
    void pauseMusic() override {}
    void resumeMusic() override {}
    void stopMusic() override {}
    void playEffect(unsigned, const std::string&, bool, float, float, float) override {}
    void stopEffect(unsigned) override {}
    void setEffectsVolume(float) override {}
};

class HeadlessBackend : public Backend {
public:
    bool decodeImageSize(const std::string& path, int& width, int& height) override;
    bool decodeImageMemory(const std::vector<uint8_t>& bytes, int& width, int& height,
                           std::vector<uint8_t>& rgba) override;
    AudioBackend& audio() override { return audio_; }

private:
    SilentAudio audio_;
};

}  // namespace engine
