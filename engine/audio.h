// The audio engine the game talks to: background music and sound effects with handles.
#pragma once

#include <string>

namespace engine {

// What a backend plays. The headless backend plays nothing.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual void playMusic(const std::string& path, bool loop) = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    virtual void stopMusic() = 0;
    virtual void playEffect(unsigned handle, const std::string& path, bool loop, float pitch, float pan,
                            float gain) = 0;
    virtual void stopEffect(unsigned handle) = 0;
    virtual void setEffectsVolume(float volume) = 0;  // already clamped to 0..1
    // Forgets which broken files were already reported (a fresh launch reports them again).
    virtual void resetReports() {}
};

// Records every call for the trace (kind "sound") and forwards it to the backend.
class AudioEngine {
public:
    void playBackgroundMusic(const std::string& file, bool loop);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    void stopBackgroundMusic();
    // Returns the effect's handle (1, 2, 3, ... in the order played).
    unsigned playEffect(const std::string& file, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                        float gain = 1.0f);
    void stopEffect(unsigned handle);
    // The value is recorded as given and clamped to 0..1 for playing.
    void setEffectsVolume(float volume);
    float effectsVolume() const { return volume_; }

    void setBackend(AudioBackend* b) { backend_ = b; }
    void reset() {
        nextHandle_ = 1;
        volume_ = 1.0f;
    }

private:
    AudioBackend* backend_ = nullptr;
    unsigned nextHandle_ = 1;
    float volume_ = 1.0f;
};

}  // namespace engine
