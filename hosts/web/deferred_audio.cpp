/*
 * Music requests and the effects volume are recorded whether or not the mixer exists, and passed
 * on once it does. start() replays that record into a new mixer. Effect calls leave no record, so
 * those made earlier are dropped.
 */
#include "hosts/web/deferred_audio.h"

namespace webhost {

void DeferredAudio::start() {
    if (mixer_) return;
    mixer_ = std::make_unique<engine::sdl::SdlAudio>();
    mixer_->setEffectsVolume(volume_);
    if (music_.empty()) return;
    mixer_->playMusic(music_, loop_);
    // Pausing comes last, since there is a track to pause only after playMusic().
    if (paused_) mixer_->pauseMusic();
}

void DeferredAudio::playMusic(const std::string& path, bool loop) {
    music_ = path;
    loop_ = loop;
    paused_ = false;
    if (mixer_) mixer_->playMusic(path, loop);
}

void DeferredAudio::pauseMusic() {
    // Without a track the pause is not recorded, so paused_ is true only while music_ names one.
    if (!music_.empty()) paused_ = true;
    if (mixer_) mixer_->pauseMusic();
}

void DeferredAudio::resumeMusic() {
    paused_ = false;
    if (mixer_) mixer_->resumeMusic();
}

void DeferredAudio::stopMusic() {
    music_.clear();
    paused_ = false;
    if (mixer_) mixer_->stopMusic();
}

void DeferredAudio::playEffect(unsigned handle, const std::string& path, bool loop, float pitch, float pan,
                               float gain) {
    if (mixer_) mixer_->playEffect(handle, path, loop, pitch, pan, gain);
}

void DeferredAudio::stopEffect(unsigned handle) {
    if (mixer_) mixer_->stopEffect(handle);
}

void DeferredAudio::setEffectsVolume(float volume) {
    volume_ = volume;
    if (mixer_) mixer_->setEffectsVolume(volume);
}

void DeferredAudio::resetReports() {
    if (mixer_) mixer_->resetReports();
}

}  // namespace webhost
