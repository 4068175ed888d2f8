// The audio engine facade: records every call of the game and forwards it to the backend.
#include "engine/audio.h"

#include <algorithm>

#include "engine/director.h"
#include "engine/recorder.h"

namespace engine {

namespace {
// Turns each sound request into a "sound" record, then passes it to the backend if one is set. The
// record is written first and holds the file name as the game gave it, while the backend receives
// the path resolved by the director. Without a backend the calls are still recorded and effects
// still get handles.
Record soundCall(const char* call) {
    Record r("sound");
    r.add("call", call);
    return r;
}
}  // namespace

void AudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    recorder().record(soundCall("playMusic").add("file", file).add("loop", loop));
    if (backend_) backend_->playMusic(Director::get().assetPath(file), loop);
}

void AudioEngine::pauseBackgroundMusic() {
    recorder().record(soundCall("pauseMusic"));
    if (backend_) backend_->pauseMusic();
}

void AudioEngine::resumeBackgroundMusic() {
    recorder().record(soundCall("resumeMusic"));
    if (backend_) backend_->resumeMusic();
}

void AudioEngine::stopBackgroundMusic() {
    recorder().record(soundCall("stopMusic"));
    if (backend_) backend_->stopMusic();
}

unsigned AudioEngine::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
    // Numbered here and not by the backend, so the recorded handle, the one the backend gets and
    // the one returned for stopEffect() are the same.
    const unsigned handle = nextHandle_++;
    recorder().record(soundCall("playEffect")
                          .add("file", file)
                          .add("loop", loop)
                          .add("pitch", pitch)
                          .add("pan", pan)
                          .add("gain", gain)
                          .add("handle", handle));
    if (backend_) backend_->playEffect(handle, Director::get().assetPath(file), loop, pitch, pan, gain);
    return handle;
}

void AudioEngine::stopEffect(unsigned handle) {
    recorder().record(soundCall("stopEffect").add("handle", handle));
    if (backend_) backend_->stopEffect(handle);
}

void AudioEngine::setEffectsVolume(float volume) {
    // Recorded as asked, before clamping: a volume of 1.5 is logged as 1.5 but kept and forwarded
    // as 1.
    recorder().record(soundCall("effectsVolume").add("volume", volume));
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    if (backend_) backend_->setEffectsVolume(volume_);
}

}  // namespace engine
