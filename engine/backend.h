// What a host backend supplies to the engine: image decoding, sound output and the picture of a frame.
// Image files are measured by the engine itself (engine/image_size.h); a backend decodes pixels only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/draw_list.h"

namespace engine {

class Backend {
public:
    virtual ~Backend() = default;
    // Decodes image bytes (PNG or TIFF) to RGBA, row 0 at the top; false when they cannot be decoded.
    virtual bool decodeImageMemory(const std::vector<uint8_t>& bytes, int& width, int& height,
                                   std::vector<uint8_t>& rgba) = 0;
    virtual AudioBackend& audio() = 0;
    // Whether the host draws frames; when false the director builds no draw list.
    virtual bool wantsDrawing() const { return false; }
    // Shows one frame.
    virtual void present(const DrawList& list) { (void)list; }
};

// Plays nothing and reports nothing.
class NullAudio : public AudioBackend {
public:
    void playMusic(const std::string&, bool) override {}
    void pauseMusic() override {}
    void resumeMusic() override {}
    void stopMusic() override {}
    void playEffect(unsigned, const std::string&, bool, float, float, float) override {}
    void stopEffect(unsigned) override {}
    void setEffectsVolume(float) override {}
};

// What the director uses until a host installs a backend: decodes no image bytes, plays and draws nothing.
class NullBackend : public Backend {
public:
    bool decodeImageMemory(const std::vector<uint8_t>&, int&, int&, std::vector<uint8_t>&) override {
        return false;
    }
    AudioBackend& audio() override { return audio_; }

private:
    NullAudio audio_;
};

}  // namespace engine
