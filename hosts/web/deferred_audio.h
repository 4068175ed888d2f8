// Sound that starts at the player's first gesture. A browser plays nothing before one, and opening the
// mixer (an audio context, its processing node, the mixer's buffers) is one of the longest pieces of a
// phone's start-up: until then the music asked for is remembered, effects are dropped (they could not
// be heard), and the first gesture opens the mixer and starts the music the game is playing by then.
#pragma once

#include <memory>
#include <string>

#include "engine/audio.h"
#include "engine/backends/sdl/sdl_audio.h"

namespace webhost {

class DeferredAudio : public engine::AudioBackend {
public:
    // Opens the mixer (once) and plays what the game asked for so far.
    void start();
    bool started() const { return bool(mixer_); }

    void playMusic(const std::string& path, bool loop) override;
    void pauseMusic() override;
    void resumeMusic() override;
    void stopMusic() override;
    void playEffect(unsigned handle, const std::string& path, bool loop, float pitch, float pan,
                    float gain) override;
    void stopEffect(unsigned handle) override;
    void setEffectsVolume(float volume) override;
    void resetReports() override;

private:
    std::unique_ptr<engine::sdl::SdlAudio> mixer_;
    // The music as the game left it, for the mixer once it opens.
    std::string music_;
    bool loop_ = false;
    bool paused_ = false;
    float volume_ = 1.0f;
};

}  // namespace webhost
