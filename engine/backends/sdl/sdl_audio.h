// Sound for the desktop player through SDL_mixer: background music and effects on mixer channels.
#pragma once

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/audio.h"
#include "engine/sound_size.h"

struct Mix_Chunk;
struct _Mix_Music;

namespace engine::sdl {

// Effects play on mixer channels keyed by the handle the audio engine gives them; a channel is reused
// once its effect ends, and a stale handle then stops nothing. Pitch is ignored: the mixer cannot
// resample on the fly and the game only ever asks for 1. Gain above 1 plays at full volume.
// Without an audio device (a machine with no sound card, a build server) every call does nothing.
class SdlAudio : public AudioBackend {
public:
    SdlAudio();
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    void playMusic(const std::string& path, bool loop) override;
    void pauseMusic() override;
    void resumeMusic() override;
    void stopMusic() override;
    void playEffect(unsigned handle, const std::string& path, bool loop, float pitch, float pan,
                    float gain) override;
    void stopEffect(unsigned handle) override;
    void setEffectsVolume(float volume) override;

    // --- what is playing, for the player's overlay and for tests
    bool hasDevice() const { return open_; }
    bool isMusicPlaying() const;  // true while paused too
    bool isMusicPaused() const;
    // Seconds into the music now playing, -1 when none plays or the format cannot tell.
    double musicPosition() const;
    bool isEffectPlaying(unsigned handle) const;
    // Mixer volume (0..128) of a playing effect's channel, -1 when the handle plays nothing.
    int effectMixerVolume(unsigned handle) const;
    // Files loaded and kept (including ones that failed, which are not retried).
    size_t cachedEffects() const { return chunks_.size(); }
    // What the kept effects take decoded; at most kDecodedEffectsBudget plus the effect last loaded.
    uint64_t decodedEffectBytes() const { return decodedBytes_; }
    static constexpr uint64_t kDecodedEffectsBudget = uint64_t(48) << 20;

private:
    struct Channel {
        unsigned handle = 0;  // 0: free
        float gain = 1;
    };
    struct Effect {
        Mix_Chunk* chunk = nullptr;  // null: missing or broken
        uint64_t lastUse = 0;
    };
    Mix_Chunk* chunk(const std::string& path);
    void keepWithinBudget(const std::string& keep);
    int channelOf(unsigned handle) const;  // -1 when the handle no longer owns a channel
    int freeChannel();
    void applyVolume(int channel);
    void reportOnce(const std::string& path, const char* what, const std::string& why);

    bool open_ = false;
    float volume_ = 1.0f;
    _Mix_Music* music_ = nullptr;
    std::vector<uint8_t> musicBytes_;  // what the music streams from
    std::unordered_map<std::string, Effect> chunks_;
    uint64_t decodedBytes_ = 0, uses_ = 0;
    MixFormat mixFormat_;
    std::unordered_set<std::string> reported_;
    std::vector<Channel> channels_;
    std::unordered_map<unsigned, int> handles_;
};

}  // namespace engine::sdl
