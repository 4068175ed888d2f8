// SDL_mixer playback of the game's music and effects.
#include "engine/backends/sdl/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/asset_file.h"
#include "engine/log.h"
#include "engine/sound_size.h"

namespace engine::sdl {

namespace {
constexpr int kInitialChannels = 16;
}

SdlAudio::SdlAudio() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        writeLog(LogPriority::Warn, "engine", "no audio device: running silently");
        return;
    }
    Mix_Init(MIX_INIT_MP3);  // without the decoder MP3 files fail to load and are reported then
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        writeLog(LogPriority::Warn, "engine", "no audio device: running silently");
        return;
    }
    open_ = true;
    Uint16 format = 0;
    if (Mix_QuerySpec(&mixFormat_.rate, &format, &mixFormat_.channels) != 0)
        mixFormat_.sampleBytes = int(SDL_AUDIO_BITSIZE(format) / 8);
    channels_.resize(size_t(Mix_AllocateChannels(kInitialChannels)));
}

SdlAudio::~SdlAudio() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    if (music_) Mix_FreeMusic(music_);
    for (auto& [path, e] : chunks_)
        if (e.chunk) Mix_FreeChunk(e.chunk);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::reportOnce(const std::string& path, const char* what, const std::string& why) {
    if (reported_.insert(path).second)
        logEngineError(std::string("cannot play ") + what + " \"" + path + "\": " + why);
}

void SdlAudio::playMusic(const std::string& path, bool loop) {
    if (!open_) return;
    stopMusic();
    // Read once from the descriptor that was checked, then streamed from memory: the mixer never opens
    // the name itself, which a FIFO swapped in would block for ever.
    std::string why;
    OpenFile file;
    if (!file.open(path, why) || !file.readAll(kMaxMusicFileBytes, musicBytes_, why) ||
        !checkSoundBytes(musicBytes_, true, why)) {
        musicBytes_.clear();
        reportOnce(path, "music", why);
        return;
    }
    trimWaveChunks(musicBytes_);
    SDL_RWops* rw = SDL_RWFromConstMem(musicBytes_.data(), int(musicBytes_.size()));
    music_ = rw ? Mix_LoadMUS_RW(rw, 1) : nullptr;
    if (!music_) {
        musicBytes_.clear();
        reportOnce(path, "music", "not a readable sound");
        return;
    }
    if (Mix_PlayMusic(music_, loop ? -1 : 1) != 0) reportOnce(path, "music", "not a readable sound");
}

void SdlAudio::pauseMusic() {
    if (open_ && music_) Mix_PauseMusic();
}

// Resuming continues where the pause left off; music that is not paused carries on untouched.
void SdlAudio::resumeMusic() {
    if (open_ && music_ && Mix_PausedMusic()) Mix_ResumeMusic();
}

void SdlAudio::stopMusic() {
    if (!open_ || !music_) return;
    Mix_HaltMusic();
    Mix_FreeMusic(music_);
    music_ = nullptr;
    musicBytes_.clear();
    musicBytes_.shrink_to_fit();
}

bool SdlAudio::isMusicPlaying() const { return open_ && music_ && Mix_PlayingMusic(); }

bool SdlAudio::isMusicPaused() const { return isMusicPlaying() && Mix_PausedMusic(); }

double SdlAudio::musicPosition() const { return isMusicPlaying() ? Mix_GetMusicPosition(music_) : -1.0; }

Mix_Chunk* SdlAudio::chunk(const std::string& path) {
    auto it = chunks_.find(path);
    if (it != chunks_.end()) {
        if (it->second.chunk) it->second.lastUse = ++uses_;
        return it->second.chunk;
    }
    std::string why;
    std::vector<uint8_t> bytes;
    Mix_Chunk* c = nullptr;
    OpenFile file;
    if (!file.open(path, why) || !file.readAll(kMaxEffectFileBytes, bytes, why) ||
        !checkSoundBytes(bytes, true, why)) {
        reportOnce(path, "sound", why);
    } else if (std::string size = effectSizeProblem(bytes, mixFormat_); !size.empty()) {
        reportOnce(path, "sound", size);
    } else {
        trimWaveChunks(bytes);
        SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
        if (!rw || !(c = Mix_LoadWAV_RW(rw, 1))) reportOnce(path, "sound", "not a readable sound");
    }
    Effect& e = chunks_[path];
    e.chunk = c;
    e.lastUse = ++uses_;
    if (c) {
        decodedBytes_ += c->alen;
        keepWithinBudget(path);
    }
    return c;
}

// Least recently played first; freeing a chunk stops the channels still playing it, which at worst cuts
// short the oldest sounds of a flood of distinct effects.
void SdlAudio::keepWithinBudget(const std::string& keep) {
    while (decodedBytes_ > kDecodedEffectsBudget) {
        auto oldest = chunks_.end();
        for (auto it = chunks_.begin(); it != chunks_.end(); ++it)
            if (it->second.chunk && it->first != keep &&
                (oldest == chunks_.end() || it->second.lastUse < oldest->second.lastUse))
                oldest = it;
        if (oldest == chunks_.end()) return;
        decodedBytes_ -= oldest->second.chunk->alen;
        Mix_FreeChunk(oldest->second.chunk);
        chunks_.erase(oldest);  // loaded again when played again
    }
}

int SdlAudio::channelOf(unsigned handle) const {
    auto it = handles_.find(handle);
    if (it == handles_.end()) return -1;
    const int ch = it->second;
    return ch >= 0 && size_t(ch) < channels_.size() && channels_[size_t(ch)].handle == handle ? ch : -1;
}

int SdlAudio::freeChannel() {
    int ch = Mix_GroupAvailable(-1);
    if (ch >= 0) return ch;
    // Every channel is busy (many looping effects): make room rather than cut one off.
    const int grown = Mix_AllocateChannels(int(channels_.size()) * 2);
    channels_.resize(size_t(grown));
    return Mix_GroupAvailable(-1);
}

void SdlAudio::applyVolume(int channel) {
    const float gain = std::clamp(channels_[size_t(channel)].gain, 0.0f, 1.0f);
    Mix_Volume(channel, int(std::lround(gain * volume_ * MIX_MAX_VOLUME)));
}

void SdlAudio::playEffect(unsigned handle, const std::string& path, bool loop, float pitch, float pan,
                          float gain) {
    (void)pitch;
    if (!open_) return;
    Mix_Chunk* c = chunk(path);
    if (!c) return;
    const int ch = freeChannel();
    if (ch < 0) return;
    Channel& slot = channels_[size_t(ch)];
    if (slot.handle) handles_.erase(slot.handle);  // its effect ended on its own
    slot.handle = handle;
    slot.gain = gain;
    handles_[handle] = ch;
    applyVolume(ch);
    // Pan -1 is fully left, 1 fully right; the centre leaves both sides at full strength (255, 255 also
    // removes the panning a previous effect left on the channel).
    const float p = std::clamp(pan, -1.0f, 1.0f);
    const auto left = uint8_t(std::lround(255.0f * std::min(1.0f, 1.0f - p)));
    const auto right = uint8_t(std::lround(255.0f * std::min(1.0f, 1.0f + p)));
    Mix_SetPanning(ch, left, right);
    if (Mix_PlayChannel(ch, c, loop ? -1 : 0) < 0) {
        handles_.erase(handle);
        slot.handle = 0;
    }
}

void SdlAudio::stopEffect(unsigned handle) {
    if (!open_) return;
    const int ch = channelOf(handle);
    if (ch < 0) return;
    Mix_HaltChannel(ch);
    channels_[size_t(ch)].handle = 0;
    handles_.erase(handle);
}

void SdlAudio::setEffectsVolume(float volume) {
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    if (!open_) return;
    for (size_t ch = 0; ch < channels_.size(); ++ch)
        if (channels_[ch].handle) applyVolume(int(ch));
}

bool SdlAudio::isEffectPlaying(unsigned handle) const {
    const int ch = channelOf(handle);
    return ch >= 0 && Mix_Playing(ch);
}

int SdlAudio::effectMixerVolume(unsigned handle) const {
    if (!isEffectPlaying(handle)) return -1;
    return Mix_Volume(channelOf(handle), -1);
}

}  // namespace engine::sdl
