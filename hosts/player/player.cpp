// The desktop player: a window running the game in real time with the same frames as the simulator.
#include "hosts/player/player.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <sstream>

#include "engine/backends/headless/headless_backend.h"
#include "engine/backends/sdl/screenshot.h"
#include "engine/backends/sdl/sdl_audio.h"
#include "engine/director.h"
#include "host/sdl/overlays.h"
#include "host/sdl/picture_change.h"
#include "hosts/player/picture_present.h"
#include "hosts/player/renderer_choice.h"
#include "platform/ads.h"

#ifndef BELLADORA_DEFAULT_ASSETS
#define BELLADORA_DEFAULT_ASSETS "assets"
#endif

namespace player {

namespace {

using host::kFrameSeconds;
// At most this many frames catch up after a stall, so the game never jumps ahead (1/20 s).
constexpr int kMaxFramesPerDraw = 3;
// A shown interstitial closes by itself after this many frames (3 s) unless tapped first.
constexpr uint64_t kInterstitialFrames = 180;

// What the overlay shows besides the scene: a change here is a change of the picture.
std::string overlayState(bool outlines, double interstitialSecondsLeft) {
    return (outlines ? "O" : "-") + host::sdl::adStandInState(interstitialSecondsLeft);
}

}  // namespace

Player::Player(PlayerOptions options, Clock::time_point processStart)
    : options_(std::move(options)), processStart_(processStart), outlines_(options_.outlines) {}

Player::~Player() { closeDown(); }

int Player::prepare() {
    std::string error;
    if (!knownRenderer(options_.renderer, error)) {
        note(error);
        return 2;
    }
    if (!host::loadConfig(options_.configPath, config_, error)) {
        note(error);
        return 2;
    }
    const std::string assets =
        options_.assets.empty() ? std::string(BELLADORA_DEFAULT_ASSETS) : options_.assets;
    files_.input("the replay", options_.replayPath);
    files_.input("the configuration", options_.configPath);
    files_.assetFolder(assets);
    if (!options_.replayPath.empty()) {
        std::string text;
        if (!host::readScriptFile(options_.replayPath, text, error)) {
            note(error);
            return 2;
        }
        // Checked whole, keeping no command: the replay reads its lines again as it plays them. The
        // screenshots' files are checked now, before anything is written.
        std::string shotError;
        if (!host::checkScript(text, error, [&](const host::ScriptCommand& c) {
                if (c.kind != host::ScriptCommand::Kind::Screenshot) return true;
                std::string why;
                if (files_.claim("screenshot", c.text, why) == host::RunFiles::Status::Ok) return true;
                shotError = "line " + std::to_string(c.line) + ": " + why;
                return false;
            })) {
            note(options_.replayPath + ": " + error);
            return 2;
        }
        if (!shotError.empty()) {
            note(options_.replayPath + ": " + shotError);
            return 2;
        }
        replay_ = host::ScriptPlayer::fromText(std::move(text));
        replaying_ = true;
    }
    if (int status = openOutputs()) return status;
    std::error_code ec;
    if (!std::filesystem::is_directory(assets, ec))
        note("warning: the asset folder " + assets + " does not exist");
    return 0;
}

int Player::openOutputs() {
    std::string error;
    const std::pair<const char*, const std::string*> outputs[] = {
        {"the recording", &options_.recordPath},
        {"the trace", &options_.tracePath},
        {"the frame log", &options_.frameLogPath},
    };
    // Every name is claimed before any file is opened, so that two outputs of one name empty nothing.
    for (auto& [what, path] : outputs) {
        if (path->empty() || *path == "-") continue;
        if (files_.claim(what, *path, error) != host::RunFiles::Status::Ok) {
            note(error);
            return 2;
        }
    }
    bool ok = options_.recordPath.empty() || writer_.open(files_, options_.recordPath, error);
    if (ok && !options_.tracePath.empty())
        ok = files_.open(trace_, "the trace", options_.tracePath, error) == host::RunFiles::Status::Ok;
    if (ok && !options_.frameLogPath.empty())
        ok = files_.open(frameLog_, "the frame log", options_.frameLogPath, error) ==
             host::RunFiles::Status::Ok;
    if (!ok) {
        note(error);
        writer_.discard();
        trace_.discard();
        frameLog_.discard();
        return 2;
    }
    writer_.begin();
    if (trace_.isOpen()) recorder_.setTraceStream(&trace_.stream());
    return 0;
}

bool Player::openWindow(std::string& error) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("no display to open a window on (") + SDL_GetError() +
                "); belladora-sim runs the game without one";
        return false;
    }
    sdlStarted_ = true;
    // A closed terminal ends the player as an asked-for stop does: SDL turns SIGTERM into a quit, after
    // which the recording is finished and every file closed.
    std::signal(SIGHUP, [](int) { std::raise(SIGTERM); });
    // Without a display SDL quietly falls back to a driver that draws nowhere; a window nobody can see
    // would wait for input for ever, so that only runs when it was asked for by name.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if ((driver == "offscreen" || driver == "dummy") && !std::getenv("SDL_VIDEODRIVER")) {
        error =
            "no display to open a window on; belladora-sim runs the game without one "
            "(or set SDL_VIDEODRIVER=" +
            driver + " to run the player unseen)";
        return false;
    }
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    // The mouse is never turned into touches; touches turned into the mouse are recognised and dropped.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");

    int w = options_.windowWidth, h = options_.windowHeight;
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0 &&
        (w > usable.w || h > usable.h)) {
        // The largest 3:4 window the display has room for.
        const int fitH = std::min(usable.h, usable.w * 4 / 3);
        const int nw = std::max(16, fitH * 3 / 4), nh = std::max(16, fitH);
        note("--window " + std::to_string(w) + "x" + std::to_string(h) + " does not fit the display's " +
             std::to_string(usable.w) + "x" + std::to_string(usable.h) + "; opening " + std::to_string(nw) +
             "x" + std::to_string(nh));
        w = nw;
        h = nh;
    }
    windowedW_ = w;
    windowedH_ = h;
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
    SDL_DisplayMode desktop{};
    if (options_.fullscreen && SDL_GetDesktopDisplayMode(0, &desktop) == 0) {
        // Opened at the desktop's size, so the picture has the real size with or without a window manager.
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        SDL_Rect bounds{};
        SDL_GetDisplayBounds(0, &bounds);
        x = bounds.x;
        y = bounds.y;
        w = desktop.w;
        h = desktop.h;
        fullscreen_ = true;
    }
    window_ = SDL_CreateWindow("Belladora", x, y, w, h, flags);
    if (!window_) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    if (fullscreen_) {
        windowedX_ = SDL_WINDOWPOS_CENTERED;
        windowedY_ = SDL_WINDOWPOS_CENTERED;
    }
    std::string chosen;
    renderer_ = createRenderer(window_, options_.renderer, chosen, error);
    if (!renderer_) return false;
    if (!chosen.empty()) note(chosen);
    if (options_.mute) {
        audio_ = std::make_unique<engine::SilentAudio>();
    } else {
        audio_ = std::make_unique<engine::sdl::SdlAudio>();
    }
    // Making the renderer may have hidden and shown the window again (to give it another kind of
    // surface): those are no comings and goings of the player's.
    SDL_PumpEvents();
    SDL_FlushEvent(SDL_WINDOWEVENT);
    backend_ = std::make_unique<engine::sdl::SdlBackend>(renderer_, audio_.get());
    // The player draws itself, once per display frame at most and only when the picture changed.
    backend_->setDrawing(false);
    partialPresent_ = drawsIntoWindowSurface(renderer_);
    backend_->painter().setDirtyRects(partialPresent_);
    return true;
}

void Player::launch() {
    host::LaunchOptions launch;
    launch.assets = options_.assets;
    launch.seed = 1;
    launch.ads.interstitialClosesAtOnce = false;
    launch.interstitialFrames = kInterstitialFrames;
    launch.particles = true;
    launch.backend = backend_.get();
    session_.setSink(&recorder_);
    session_.setScreenshotWriter(
        [this](const std::string& path, std::string& error) { return captureWindow(path, error); });
    session_.setCommandObserver([this](const host::ScriptCommand& c) { writer_.command(c); });
    session_.launch(launch, config_);

    engine::Director& d = engine::Director::get();
    if (engine::RenderView* view = d.renderView()) {
        SDL_SetWindowTitle(window_, view->title.c_str());
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer_, &w, &h);
        view->frameSize = engine::Size(float(w), float(h));
    }
}

void Player::closeDown() {
    if (writer_.isOpen()) writer_.finish();
    if (backend_) {
        engine::Director::get().reset();  // the screens go while the recorder still listens
        engine::Director::get().setBackend(nullptr);
    }
    session_.setSink(nullptr);
    pausedAudio_.clear();
    backend_.reset();
    audio_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    if (sdlStarted_) SDL_Quit();
    sdlStarted_ = false;
    trace_.close();
    frameLog_.close();
}

int Player::run() {
    if (int status = start()) return status;
    while (tick()) {
    }
    return finish();
}

int Player::start() {
    if (int status = prepare()) return status;
    std::string error;
    if (!openWindow(error)) {
        note(error);
        closeDown();
        return 1;
    }
    launch();
    started_ = true;
    drawIfChanged();  // frame 0: the home screen as launched
    last_ = Clock::now();
    owed_ = 0;
    return 0;
}

bool Player::checkOutputs() {
    if (outputFailed_) return false;
    if (!recorder_.traceOk() || trace_.failed()) {
        note(trace_.failure());
        outputFailed_ = true;
    } else if (!writer_.ok()) {
        note(writer_.failure());
        outputFailed_ = true;
    } else if (frameLog_.failed()) {
        note(frameLog_.failure());
        outputFailed_ = true;
    }
    return !outputFailed_;
}

int Player::finish() {
    if (!started_) return status_;
    started_ = false;
    const bool recordOk = writer_.isOpen() ? writer_.finish() : writer_.ok();
    const bool traceOk = trace_.close() && recorder_.traceOk();
    const bool frameLogOk = frameLog_.close();
    if (!recordOk || !traceOk || !frameLogOk) {
        checkOutputs();
        status_ = 1;
    }
    const int status = status_;
    closeDown();
    return status;
}

bool Player::tick() {
    if (quit_ || !started_) return false;
    SDL_Event e;
    if (paused_) {
        // Nothing runs and nothing is drawn until the window comes back: sleep in the event queue.
        if (SDL_WaitEvent(&e)) handleEvent(e);
    }
    while (!quit_ && SDL_PollEvent(&e)) handleEvent(e);
    if (quit_) return false;

    const auto now = Clock::now();
    if (paused_) {
        last_ = now;
        owed_ = 0;
        return true;
    }
    owed_ += std::chrono::duration<double>(now - last_).count();
    last_ = now;
    owed_ = std::min(owed_, kMaxFramesPerDraw * kFrameSeconds);
    int ran = 0;
    while (owed_ >= kFrameSeconds && !quit_) {
        if (replaying_) {
            if (!replayFrame()) {
                quit_ = true;
                break;
            }
        } else {
            step();
        }
        owed_ -= kFrameSeconds;
        ++ran;
        if (session_.ended()) quit_ = true;
        if (!checkOutputs()) {
            status_ = 1;
            quit_ = true;
        }
    }
    if (quit_) return false;
    const uint64_t drawnBefore = framesDrawn_;
    if (ran > 0 || screenshotAsked_ || redraw_) drawIfChanged();
    if (framesDrawn_ == drawnBefore) {
        // Nothing drawn, so no vertical sync paced this turn: wait for the next frame's time (or an event).
        const double ms = (kFrameSeconds - owed_) * 1000.0;
        if (ms >= 1.0 && SDL_WaitEventTimeout(&e, int(ms))) handleEvent(e);
    }
    return !quit_;
}

void Player::step() {
    writer_.frame();
    session_.frame();
}

bool Player::replayFrame() {
    using Kind = host::ScriptPlayer::Step::Kind;
    while (!session_.ended()) {
        const host::ScriptPlayer::Step s = replay_->next();
        if (s.kind == Kind::End) return false;
        if (s.kind == Kind::Frame) {
            step();
            return true;
        }
        std::string error;
        if (session_.apply(*s.command, error) != 0) {
            note(error);
            status_ = 1;
            return false;
        }
    }
    return false;
}

void Player::takeScreenshot() {
    screenshotAsked_ = false;
    const std::string name = nextScreenshotName();
    std::string error;
    // Through the session, so a recording gets the screenshot line at this moment.
    if (session_.screenshot(name, error)) {
        std::error_code ec;
        note("screenshot saved to " + std::filesystem::absolute(name, ec).string());
    } else {
        note(error);
    }
}

void Player::renderPicture(const engine::DrawList& list) {
    SDL_RenderSetViewport(renderer_, nullptr);
    const host::PixelRect p = mapping().picture();
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(renderer_, &outW, &outH);
    // The bars beside a letterboxed picture stay black; the picture paints every pixel of its own, and
    // on the software path keeps those it does not need to paint again.
    const SDL_Rect viewport{p.x, p.y, p.w, p.h};
    if (p.x > 0 || p.y > 0 || p.w < outW || p.h < outH) clearBars(renderer_, viewport, outW, outH);
    // What the player draws over the picture (the outlines, an interstitial's veil) changes pixels the
    // painter does not know of: the picture is painted whole while it is up and once after.
    const std::string overlay = overlayState(outlines_, session_.interstitialSecondsLeft());
    if (redraw_ || outlines_ || session_.interstitialSecondsLeft() > 0 || overlay != drawnOverlay_)
        backend_->painter().repaintAll();
    SDL_RenderSetViewport(renderer_, &viewport);
    // The painter keeps the still bottom of the picture, so a still backdrop costs one copy.
    backend_->painter().drawFrame(list, p.w, p.h);
    if (outlines_) host::sdl::drawNodeOutlines(renderer_, p.w, p.h);
    host::sdl::drawAdStandIns(renderer_, p.w, p.h, session_.interstitialSecondsLeft());
    SDL_RenderSetViewport(renderer_, nullptr);
}

void Player::drawIfChanged() {
    if (screenshotAsked_) takeScreenshot();
    engine::DrawList list;
    engine::Director::get().buildDrawList(list);
    std::string overlay = overlayState(outlines_, session_.interstitialSecondsLeft());
    if (!redraw_ && framesDrawn_ > 0 && overlay == drawnOverlay_ && engine::sameQuads(list, drawn_)) return;
    const auto began = Clock::now();
    renderPicture(list);
    const host::PixelRect p = mapping().picture();
    presentPicture(renderer_, window_, backend_->painter(), SDL_Rect{p.x, p.y, p.w, p.h}, partialPresent_);
    const auto now = Clock::now();
    drawMs_ = std::chrono::duration<double, std::milli>(now - began).count();
    if (++framesDrawn_ == 1) {
        auto ms = std::chrono::duration<double, std::milli>(now - processStart_).count();
        char buf[64];
        std::snprintf(buf, sizeof buf, "first frame drawn after %.1f ms", ms);
        note(buf);
    }
    noteFrameTime(now);
    drawn_ = std::move(list);
    drawnOverlay_ = std::move(overlay);
    redraw_ = false;
    if (awaitingDraw_) {
        awaitingDraw_ = false;
        releaseHeldTouch();
    }
}

void Player::noteFrameTime(Clock::time_point now) {
    if (!frameLog_.isOpen()) return;
    if (framesDrawn_ > 1) {
        const double ms = std::chrono::duration<double, std::milli>(now - lastDrawn_).count();
        frameLog_.stream() << session_.frameCount() << ' ' << ms << ' ' << drawMs_ << '\n';
        frameLog_.stream().flush();  // read while the player runs
        if (frameLog_.failed() && !checkOutputs()) {
            status_ = 1;
            quit_ = true;
        }
    }
    lastDrawn_ = now;
}

host::ViewMapping Player::mapping() const {
    int w = 1, h = 1, dw = 1, dh = 1;
    SDL_GetWindowSize(window_, &w, &h);
    SDL_GetRendererOutputSize(renderer_, &dw, &dh);
    return host::ViewMapping(w, h, dw, dh, options_.stretch ? host::Fit::Stretch : host::Fit::Letterbox);
}

engine::Vec2 Player::windowToDesign(float x, float y) const { return mapping().windowToDesign(x, y); }

void Player::userTouch(char phase, float windowX, float windowY) {
    const host::ViewMapping m = mapping();
    if (phase == 'd' && !m.onPicture(windowX, windowY)) return;  // a press on a bar touches nothing
    const engine::Vec2 p = host::ViewMapping::clampToFrame(m.windowToDesign(windowX, windowY));
    if (paused_ || awaitingDraw_) {
        // The game cannot take it now; a release is kept for when it can, so no touch stays held.
        if (phase == 'u' && session_.touchDown()) releaseWaiting_ = true;
        return;
    }
    lastTouch_ = p;
    if (phase == 'd')
        session_.userDown(p.x, p.y);
    else if (phase == 'm')
        session_.userMove(p.x, p.y);
    else
        session_.userUp(p.x, p.y);
}

bool Player::pressReachesGame() {
    if (paused_) {
        // Without a window manager a window shown again gets no focus back: a person pressing on it
        // has it back all the same.
        if (!hidden_ && !minimised_) {
            unfocused_ = false;
            setPaused(false);
        }
        return false;
    }
    return !awaitingDraw_;
}

void Player::releaseHeldTouch() {
    if (!releaseWaiting_) return;
    releaseWaiting_ = false;
    if (session_.touchDown()) session_.userUp(lastTouch_.x, lastTouch_.y);
}

void Player::setPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    if (paused) {
        if (!session_.inBackground()) session_.background();
        pauseAudioOutput(true);
        note("window hidden: drawing stopped, sound output paused");
    } else {
        if (session_.inBackground()) session_.foreground();
        pauseAudioOutput(false);
        note("window back: drawing and sound resumed");
        redraw_ = true;
        awaitingDraw_ = true;
        last_ = Clock::now();
        owed_ = 0;
    }
}

void Player::pauseAudioOutput(bool pause) {
    // The whole output device, as a phone silences an app it sent to the background: the game's own
    // music state is not touched, so coming back plays exactly what was playing.
    if (pause) {
        for (SDL_AudioDeviceID id = 1; id < 64; ++id)
            if (SDL_GetAudioDeviceStatus(id) == SDL_AUDIO_PLAYING) {
                SDL_PauseAudioDevice(id, 1);
                pausedAudio_.push_back(id);
            }
    } else {
        for (SDL_AudioDeviceID id : pausedAudio_) SDL_PauseAudioDevice(id, 0);
        pausedAudio_.clear();
    }
}

void Player::toggleFullscreen() {
    if (!fullscreen_) {
        SDL_GetWindowSize(window_, &windowedW_, &windowedH_);
        SDL_GetWindowPosition(window_, &windowedX_, &windowedY_);
        SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
        fullscreen_ = true;
    } else {
        SDL_SetWindowFullscreen(window_, 0);
        SDL_SetWindowSize(window_, windowedW_, windowedH_);
        SDL_SetWindowPosition(window_, windowedX_, windowedY_);
        fullscreen_ = false;
    }
    redraw_ = true;
}

void Player::handleEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            quit_ = true;
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // A touch screen's fingers also arrive as the mouse; the finger events already carried them.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            if (replaying_) {
                // The script is the only input of a replay, but a shown interstitial still takes a tap.
                if (e.type == SDL_MOUSEBUTTONDOWN && session_.interstitialShowing())
                    platform::ads::Service::get().closeInterstitial();
                break;
            }
            if (e.type == SDL_MOUSEBUTTONDOWN && pointer_ == Pointer::None) {
                if (!pressReachesGame()) break;
                pointer_ = Pointer::Mouse;
                userTouch('d', float(e.button.x) + 0.5f, float(e.button.y) + 0.5f);  // the pixel's centre
            } else if (e.type == SDL_MOUSEBUTTONUP && pointer_ == Pointer::Mouse) {
                pointer_ = Pointer::None;
                userTouch('u', float(e.button.x) + 0.5f, float(e.button.y) + 0.5f);
            }
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID || replaying_ || pointer_ != Pointer::Mouse) break;
            if (e.motion.state & SDL_BUTTON_LMASK)
                userTouch('m', float(e.motion.x) + 0.5f, float(e.motion.y) + 0.5f);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            if (replaying_) {
                if (e.type == SDL_FINGERDOWN && session_.interstitialShowing())
                    platform::ads::Service::get().closeInterstitial();
                break;
            }
            int w = 1, h = 1;
            SDL_GetWindowSize(window_, &w, &h);
            const float x = e.tfinger.x * float(w), y = e.tfinger.y * float(h);
            const bool theFinger = pointer_ == Pointer::Finger && e.tfinger.touchId == touchId_ &&
                                   e.tfinger.fingerId == fingerId_;
            if (e.type == SDL_FINGERDOWN) {
                if (pointer_ != Pointer::None) break;  // the first finger down is the finger until it lifts
                if (!pressReachesGame()) break;
                pointer_ = Pointer::Finger;
                touchId_ = e.tfinger.touchId;
                fingerId_ = e.tfinger.fingerId;
                userTouch('d', x, y);
            } else if (theFinger && e.type == SDL_FINGERMOTION) {
                userTouch('m', x, y);
            } else if (theFinger) {
                pointer_ = Pointer::None;
                userTouch('u', x, y);
            }
            break;
        }
        case SDL_KEYDOWN: {
            if (e.key.repeat) break;
            const SDL_Keycode k = e.key.keysym.sym;
            if (k == SDLK_F1) {
                outlines_ = !outlines_;
                redraw_ = true;
            }
            if (k == SDLK_F12) screenshotAsked_ = true;
            if (k == SDLK_F11 || ((k == SDLK_RETURN || k == SDLK_KP_ENTER) && (e.key.keysym.mod & KMOD_ALT)))
                toggleFullscreen();
            break;
        }
        case SDL_KEYUP: {
            if (replaying_ || session_.interstitialShowing()) break;
            const SDL_Keycode k = e.key.keysym.sym;
            const char* name = nullptr;
            if (k == SDLK_ESCAPE || k == SDLK_BACKSPACE || k == SDLK_AC_BACK)
                name = "back";
            else if (k == SDLK_m || k == SDLK_MENU)
                name = "menu";
            else if ((k == SDLK_RETURN || k == SDLK_KP_ENTER) && !(e.key.keysym.mod & KMOD_ALT))
                name = "enter";
            if (name && pressReachesGame()) session_.userKey(name);
            break;
        }
        case SDL_WINDOWEVENT:
            handleWindowEvent(e.window);
            break;
        default:
            break;
    }
}

void Player::handleWindowEvent(const SDL_WindowEvent& e) {
    switch (e.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED: {
            if (engine::RenderView* view = engine::Director::get().renderView()) {
                int w = 0, h = 0;
                SDL_GetRendererOutputSize(renderer_, &w, &h);
                view->frameSize = engine::Size(float(w), float(h));
            }
            redraw_ = true;
            return;
        }
        case SDL_WINDOWEVENT_EXPOSED:
            redraw_ = true;
            return;
        default:
            break;
    }
    // A replay is the script's alone: the window's comings and goings do not send the game away.
    if (replaying_) return;
    switch (e.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
            minimised_ = true;
            break;
        case SDL_WINDOWEVENT_HIDDEN:
            hidden_ = true;
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            unfocused_ = true;
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            minimised_ = false;
            break;
        case SDL_WINDOWEVENT_SHOWN:
            // Shown again, the game is back, whether or not a window manager gives the focus back too.
            hidden_ = false;
            unfocused_ = false;
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            unfocused_ = false;
            break;
        default:
            return;
    }
    setPaused(minimised_ || hidden_ || unfocused_);
}

bool Player::captureWindow(const std::string& path, std::string& error) {
    engine::DrawList list;
    engine::Director::get().buildDrawList(list);
    renderPicture(list);
    redraw_ = true;  // the picture read back is not on show
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        error = SDL_GetError();
        return false;
    }
    bool ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, s->pixels, s->pitch) == 0;
    if (!ok) error = std::string("cannot read the window back: ") + SDL_GetError();
    if (ok) {
        // Encoded whole first, then put in place: no half picture is ever left under the name.
        std::vector<uint8_t> png;
        if (!engine::sdl::encodeSurfacePng(s, png)) {
            ok = false;
            error = "cannot encode screenshot " + path + ": " + SDL_GetError();
        } else {
            ok = host::writeWholeFile(path, png.data(), png.size(), error);
        }
    }
    SDL_FreeSurface(s);
    return ok;
}

std::string Player::nextScreenshotName() const {
    std::time_t now = std::time(nullptr);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&now));
    std::string base = std::string("belladora-") + stamp;
    std::string name = base + ".png";
    for (int i = 2; std::filesystem::exists(name); ++i) name = base + "-" + std::to_string(i) + ".png";
    return name;
}

}  // namespace player
