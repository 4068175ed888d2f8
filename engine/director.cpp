// The director: scenes, replacements and fades, the frame loop and input delivery.
#include "engine/director.h"

#include "engine/asset_file.h"
#include "engine/draw_list.h"
#include "engine/recorder.h"
#include "engine/runtime.h"

namespace engine {

namespace {
// Made on first use and never freed; it stands in whenever `backend_` is null, so `backend()` can
// return a reference without a null case.
NullBackend& builtInBackend() {
    static NullBackend* b = new NullBackend;
    return *b;
}
// The fade time is a sum of many rounded steps and may land a hair below the duration; without
// this slack such a fade would last one frame longer.
constexpr double kFadeSlack = 1e-6;
}  // namespace

Director& Director::get() {
    static Director* d = new Director;  // lives for the process; nodes may call back into it at exit
    return *d;
}

Director::Director() { audio_.setBackend(&builtInBackend().audio()); }

void Director::setBackend(Backend* backend) {
    backend_ = backend;
    // Goes through `backend()` rather than the parameter, so null selects the built-in audio;
    // `this->` is needed because the parameter hides the method's name.
    audio_.setBackend(&this->backend().audio());
}

Backend& Director::backend() { return backend_ ? *backend_ : builtInBackend(); }

void Director::setAssetRoot(std::string dir) {
    assetRoot_ = std::move(dir);
    // Passes the member, since `dir` has already been moved from.
    setAssetFolder(assetRoot_);
}

std::string Director::assetPath(const std::string& file) const {
    if (assetRoot_.empty()) return file;
    // Every image, sound and effect loaded asks for its path: one allocation, not one for each part.
    std::string path;
    path.reserve(assetRoot_.size() + 1 + file.size());
    path.append(assetRoot_).append(1, '/').append(file);
    return path;
}

// The pending scene goes without `onExit()` because it was never entered, while an incoming one
// was entered when its fade began. Backend, asset root, seed, particle switch and texture cache
// are kept.
void Director::reset() {
    pending_.reset();
    if (incoming_) incoming_->onExit();
    if (running_) running_->onExit();
    // Emptied before the scenes go, so their nodes have nothing left to look up one by one.
    scheduler().clear();
    actionManager().clear();
    eventDispatcher().clear();
    incoming_.reset();
    running_.reset();
    resetParticleSeeds();
    backend().audio().resetReports();
    audio_.reset();
    view_.reset();
    design_ = Size(480, 320);
    interval_ = 1.0 / 60.0;
    stats_ = false;
    animating_ = true;
    ended_ = false;
    frames_ = 0;
    fadeDuration_ = 0;
    fadeElapsed_ = 0;
}

void Director::setDesignResolutionSize(float w, float h, ResolutionPolicy policy) {
    design_ = Size(w, h);
    if (view_) {
        view_->designSize = design_;
        view_->policy = policy;
    }
}

Size Director::visibleSize() const { return design_; }

void Director::runWithScene(std::unique_ptr<Scene> scene) {
    if (!scene) return;
    if (running_) {
        replaceScene(std::move(scene));
        return;
    }
    setRunning(std::move(scene));
}

// The caller must have exited any earlier scene first. `running_` is set before `onEnter()`, so
// code run from there already finds the new scene through `runningScene()`.
void Director::setRunning(std::unique_ptr<Scene> scene) {
    running_ = std::move(scene);
    running_->onEnter();
    recorder().record(Record("running").add("class", running_->screenClass()));
}

void Director::replaceScene(std::unique_ptr<Scene> scene) {
    if (!scene) return;
    recorder().record(
        Record("replace").add("class", scene->screenClass()).add("transition", "none").add("duration", 0));
    pending_ = std::move(scene);  // an earlier request is destroyed without ever running
    pendingFade_ = false;
    pendingDuration_ = 0;
}

void Director::replaceSceneWithFade(float duration, std::unique_ptr<Scene> scene) {
    if (!scene) return;
    recorder().record(Record("replace")
                          .add("class", scene->screenClass())
                          .add("transition", "fade")
                          .add("duration", double(duration)));
    pending_ = std::move(scene);
    pendingFade_ = true;
    pendingDuration_ = duration;
}

// The incoming scene had its `onEnter()` when the fade started, so it is moved over directly;
// `setRunning()` would enter it a second time.
void Director::finishFade() {
    if (!incoming_) return;
    if (running_) {
        running_->onExit();
        running_.reset();
    }
    running_ = std::move(incoming_);
    recorder().record(Record("running").add("class", running_->screenClass()));
}

void Director::applyPending() {
    if (!pending_) return;
    // A replacement that arrives during a fade cuts it short: the half-shown scene becomes the
    // running one, then is itself replaced below.
    if (incoming_) finishFade();
    // Emptied before any `onEnter()` below, so a replacement requested from there is stored as a
    // new request and waits for the next frame.
    std::unique_ptr<Scene> next = std::move(pending_);
    if (pendingFade_ && pendingDuration_ > 0 && running_) {
        incoming_ = std::move(next);
        incoming_->onEnter();  // its timers start counting with the fade
        fadeDuration_ = pendingDuration_;
        fadeElapsed_ = 0;
        return;
    }
    // Without a fade the old scene is exited and destroyed before the new one enters; with a fade
    // both stay entered until `finishFade()`.
    if (running_) {
        running_->onExit();
        running_.reset();
    }
    setRunning(std::move(next));
}

float Director::fadeBlackness() const {
    if (!incoming_ || fadeDuration_ <= 0) return 0.0f;
    const double half = fadeDuration_ / 2.0;
    if (fadeElapsed_ < half) return float(fadeElapsed_ / half);
    return float(std::max(0.0, 1.0 - (fadeElapsed_ - half) / half));
}

bool Director::fadeShowsIncoming() const { return incoming_ && fadeElapsed_ >= fadeDuration_ / 2.0; }

void Director::mainLoop(float dt) {
    if (ended_) {
        // The application has ended: tear every scene down once.
        pending_.reset();
        if (incoming_) incoming_->onExit();
        incoming_.reset();
        if (running_) running_->onExit();
        running_.reset();
        return;
    }
    if (animating_) {
        ++frames_;
        actionManager().beginFrame();
        scheduler().update(dt);
        actionManager().update(dt);
        if (incoming_) {
            fadeElapsed_ += dt;
            if (fadeElapsed_ + kFadeSlack >= fadeDuration_) finishFade();
        }
        // Runs after the timers and actions, so a scene is not destroyed while its own callbacks
        // from them are still running. A fade begun here first advances on the next frame.
        applyPending();
    }
    if (backend().wantsDrawing()) {
        DrawList list;
        buildDrawList(list);
        backend().present(list);
    }
}

void Director::end() {
    if (ended_) return;
    // Only sets the flag, so a scene's callback may call this; the next `mainLoop()` destroys the
    // scenes.
    ended_ = true;
    recorder().record(Record("exit"));
}

void Director::touchBegan(Vec2 view) {
    if (ended_ || inputBlocked()) return;
    Touch t{view, view};
    // Kept because later moves and the end arrive with only their current position, while
    // listeners are also given the starting point.
    touchStart_ = view;
    eventDispatcher().touchBegan(t);
}

void Director::touchMoved(Vec2 view) {
    if (ended_ || inputBlocked()) return;
    eventDispatcher().touchMoved(Touch{view, touchStart_});
}

void Director::touchEnded(Vec2 view) {
    if (ended_ || inputBlocked()) return;
    eventDispatcher().touchEnded(Touch{view, touchStart_});
}

void Director::keyReleased(KeyCode key) {
    if (ended_ || inputBlocked()) return;
    eventDispatcher().keyReleased(key);
}

void Director::buildDrawList(DrawList& out) const {
    out.quads.clear();
    out.particleArea = 0;
    out.viewWidth = design_.width;
    out.viewHeight = design_.height;
    out.textureGeneration = textures_.generation();
    const Scene* shown = fadeShowsIncoming() ? incoming_.get() : running_.get();
    if (shown) appendSceneQuads(*shown, out, 1.0f);
    if (incoming_) {
        DrawQuad q;
        const float w = design_.width, h = design_.height;
        // Adding 0.5 rounds to the nearest step: blackness 0.5 gives 127.5, then 128.
        const uint8_t a = uint8_t(std::clamp(fadeBlackness(), 0.0f, 1.0f) * 255.0f + 0.5f);
        // Corners in the order `DrawQuad` expects: bottom-left, bottom-right, top-left, top-right,
        // with y up.
        const float xs[4] = {0, w, 0, w}, ys[4] = {0, 0, h, h};
        for (int i = 0; i < 4; ++i) {
            q.v[i].x = xs[i];
            q.v[i].y = ys[i];
            q.v[i].r = q.v[i].g = q.v[i].b = 0;
            q.v[i].a = a;
        }
        // Added last so that it covers the scene; its null texture makes it a solid colour.
        out.quads.push_back(q);
    }
}

}  // namespace engine
