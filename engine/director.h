// The director: the running scene, replacements and fades, the frame loop and input delivery.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/audio.h"
#include "engine/backend.h"
#include "engine/events.h"
#include "engine/node.h"
#include "engine/texture.h"
#include "engine/view_size.h"

namespace engine {

enum class ResolutionPolicy { ExactFit /* stretch x and y independently */, ShowAll, NoBorder };

// The render view: title, window size and design resolution.
struct RenderView {
    std::string title;
    Size frameSize{576, 768};  // the window or screen, in pixels
    Size designSize = kViewSize;
    ResolutionPolicy policy = ResolutionPolicy::ExactFit;
};

class Director {
public:
    static Director& get();

    // --- host set-up
    void setBackend(
        Backend* backend);  // not owned; null restores the built-in one, which decodes and plays nothing
    Backend& backend();
    // Also where asset files are opened beneath (see engine/asset_file.h).
    void setAssetRoot(std::string dir);
    const std::string& assetRoot() const { return assetRoot_; }
    std::string assetPath(const std::string& file) const;
    void setSeed(uint64_t seed) { seed_ = seed; }
    uint64_t seed() const { return seed_; }
    // Whether particle emitters advance (the player and screenshots want them).
    void setParticlesEnabled(bool on) { particles_ = on; }
    bool particlesEnabled() const { return particles_; }
    // Destroys every scene, timer, action and listener and starts over (a fresh launch in one process).
    void reset();

    // --- services
    TextureCache& textureCache() { return textures_; }
    AudioEngine& audio() { return audio_; }

    // --- render view
    RenderView* renderView() { return view_.get(); }
    void setRenderView(std::unique_ptr<RenderView> v) { view_ = std::move(v); }
    void setDesignResolutionSize(float w, float h, ResolutionPolicy policy);
    void setAnimationInterval(double seconds) { interval_ = seconds; }
    double animationInterval() const { return interval_; }
    void setDisplayStats(bool on) { stats_ = on; }
    bool displayStats() const { return stats_; }
    // The design resolution under the stretch policy: 480 x 320 whatever the window.
    Size visibleSize() const;

    // --- scenes
    void runWithScene(std::unique_ptr<Scene> scene);
    // Asked for inside a callback, a replacement takes effect at the end of the frame; when several are
    // asked for before then, the last wins and the others are destroyed without ever running.
    void replaceScene(std::unique_ptr<Scene> scene);
    // Old scene fades to black in the first half, the new one fades in from black in the second.
    void replaceSceneWithFade(float duration, std::unique_ptr<Scene> scene);
    Scene* runningScene() const { return running_.get(); }
    Scene* incomingScene() const { return incoming_.get(); }
    bool isTransitioning() const { return incoming_ != nullptr; }
    bool isReplacementPending() const { return pending_ != nullptr; }
    // Black overlay strength of the fade now (0 none, 1 black) and which scene shows under it.
    float fadeBlackness() const;
    bool fadeShowsIncoming() const;

    // --- frame loop
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }
    // One frame: timers and updates, actions, particles, then the pending replacement or the fade's
    // progress, then drawing when the backend wants it. While stopped only drawing happens.
    void mainLoop(float dt);
    // Ends the application (the home screen's exit rule); records "exit" once.
    void end();
    bool hasEnded() const { return ended_; }
    uint64_t framesRun() const { return frames_; }

    // --- input from the host, in view coordinates; nothing reaches a screen while a replacement is
    // pending or a fade runs.
    void touchBegan(Vec2 view);
    void touchMoved(Vec2 view);
    void touchEnded(Vec2 view);
    void keyReleased(KeyCode key);
    bool inputBlocked() const { return isTransitioning() || isReplacementPending(); }

    // The draw list of the frame as it is now.
    void buildDrawList(DrawList& out) const;

private:
    Director();
    void applyPending();
    void finishFade();
    void setRunning(std::unique_ptr<Scene> scene);

    Backend* backend_ = nullptr;
    std::string assetRoot_ = ".";
    uint64_t seed_ = 1;
    bool particles_ = false;
    TextureCache textures_;
    AudioEngine audio_;
    std::unique_ptr<RenderView> view_;
    Size design_ = kViewSize;
    double interval_ = 1.0 / 60.0;
    bool stats_ = false;
    std::unique_ptr<Scene> running_, incoming_, pending_;
    bool pendingFade_ = false;
    float pendingDuration_ = 0;
    float fadeDuration_ = 0;
    double fadeElapsed_ = 0;
    bool animating_ = true;
    bool ended_ = false;
    uint64_t frames_ = 0;
    Vec2 touchStart_;
};

}  // namespace engine
