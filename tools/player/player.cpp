// The desktop player: a window running the game in real time with the same frames as the simulator.
#include "tools/player/player.h"

#include <SDL_image.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <sstream>

#include "engine/backends/headless/headless_backend.h"
#include "engine/backends/sdl/sdl_audio.h"
#include "engine/director.h"
#include "engine/draw_list.h"
#include "platform/ads.h"
#include "tools/player/overlays.h"

#ifndef BELLADORA_DEFAULT_ASSETS
// Runs the game in an SDL window in real time, fed by the user's input or by a replay script.
// run() prepares files, opens the window, launches the session and then loops: events go to the
// session, elapsed time is paid out as fixed-length game frames, and the result is drawn once
// however many frames ran. In a replay the script supplies the commands between frames, and most
// user input is ignored. Recording, tracing and screenshots hang on the same session through hooks
// set before it launches. closeDown() releases everything in an order that its parts depend on.
#define BELLADORA_DEFAULT_ASSETS "assets"
#endif

namespace player {

namespace {

using host::kFrameSeconds;
// At most this many frames catch up after a stall, so the game never jumps ahead (1/20 s).
constexpr int kMaxFramesPerDraw = 3;
// A shown interstitial closes by itself after this many frames (3 s) unless tapped first.
constexpr uint64_t kInterstitialFrames = 180;

}  // namespace

// outlines_ reads the member options_, not the parameter, which has been moved from by then. This
// needs options_ to be initialised before outlines_.
Player::Player(PlayerOptions options, Clock::time_point processStart)
    : options_(std::move(options)), processStart_(processStart), outlines_(options_.outlines) {}

// run() normally has closed everything already. A second closeDown() is harmless because each
// release is tested first or leaves a null behind.
Player::~Player() { closeDown(); }

// Does the work that needs no window, so a bad config, script or output path is reported before
// one opens. Returns 0, or 2, which run() passes on as its own result. A missing asset folder only
// gives a warning.
int Player::prepare() {
    std::string error;
    if (!host::loadConfig(options_.configPath, config_, error)) {
        note(error);
        return 2;
    }
    if (!options_.replayPath.empty()) {
        std::string text;
        if (!host::readScriptFile(options_.replayPath, text, error)) {
            note(error);
            return 2;
        }
        std::vector<host::ScriptCommand> script;
        if (!host::parseScript(text, script, error)) {
            note(options_.replayPath + ": " + error);
            return 2;
        }
        replay_ = std::make_unique<host::ScriptPlayer>(std::move(script));
        replaying_ = true;
    }
    if (!options_.recordPath.empty() && !writer_.open(options_.recordPath, error)) {
        note(error);
        return 2;
    }
    if (!options_.tracePath.empty()) {
        trace_.open(options_.tracePath, std::ios::out | std::ios::trunc);
        if (!trace_) {
            note("cannot write the trace " + options_.tracePath);
            return 2;
        }
        recorder_.setTraceStream(&trace_);
    }
    const std::string assets = options_.assets.empty() ? std::string(BELLADORA_DEFAULT_ASSETS) : options_.assets;
    std::error_code ec;
    // The overload taking ec does not throw; a path that cannot be examined simply counts as no
    // directory.
    if (!std::filesystem::is_directory(assets, ec)) note("warning: the asset folder " + assets + " does not exist");
    return 0;
}

// May fail with some parts already made. It does not undo them itself: run() calls closeDown(),
// which frees whatever exists.
bool Player::openWindow(std::string& error) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("no display to open a window on (") + SDL_GetError() +
                "); belladora-sim runs the game without one";
        return false;
    }
    // Set as soon as SDL is up, so that closeDown() also shuts it down when a later step here
    // fails.
    sdlStarted_ = true;
    // Without a display SDL quietly falls back to a driver that draws nowhere; a window nobody can see
    // would wait for input for ever, so that only runs when it was asked for by name.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if ((driver == "offscreen" || driver == "dummy") && !std::getenv("SDL_VIDEODRIVER")) {
        error = "no display to open a window on; belladora-sim runs the game without one "
                "(or set SDL_VIDEODRIVER=" + driver + " to run the player unseen)";
        return false;
    }
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    // A touch screen's fingers arrive as the mouse; the mouse is never turned into touches.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    Uint32 flags = SDL_WINDOW_RESIZABLE;
    if (options_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow("Belladora", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options_.windowWidth,
                               options_.windowHeight, flags);
    if (!window_) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    // With vsync, presenting waits for the display and so paces the loop. The software fallback
    // asks for no vsync; there the time owed in run() and its short sleep do the pacing.
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
        error = std::string("cannot draw into the window: ") + SDL_GetError();
        return false;
    }
    if (options_.mute) {
        audio_ = std::make_unique<engine::SilentAudio>();
    } else {
        audio_ = std::make_unique<engine::sdl::SdlAudio>();
    }
    // The backend gets a plain pointer to the audio, so audio_ has to outlive it; closeDown()
    // resets them in that order.
    backend_ = std::make_unique<engine::sdl::SdlBackend>(renderer_, audio_.get());
    // The player draws once per display frame itself, however many game frames that took.
    backend_->setDrawing(false);
    // The output size is asked for at every drawing because the window can be resized.
    backend_->setOverlay([this](SDL_Renderer* r, const engine::DrawList&) {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(r, &w, &h);
        if (outlines_) drawNodeOutlines(r, w, h);
        drawAdStandIns(r, w, h, session_.interstitialSecondsLeft());
    });
    backend_->setFirstPresentHook([this] {
        auto ms = std::chrono::duration<double, std::milli>(Clock::now() - processStart_).count();
        char buf[64];
        std::snprintf(buf, sizeof buf, "first frame drawn after %.1f ms", ms);
        note(buf);
    });
    return true;
}

// Needs the backend and window from openWindow(). The sink, screenshot writer and command observer
// are attached before session_.launch(), so whatever it reports while starting reaches them too.
void Player::launch() {
    host::LaunchOptions launch;
    launch.assets = options_.assets;
    launch.seed = 1;
    launch.ads.interstitialClosesAtOnce = false;
    launch.interstitialFrames = kInterstitialFrames;
    launch.particles = true;
    launch.backend = backend_.get();
    session_.setSink(&recorder_);
    session_.setScreenshotWriter([this](const std::string& path, std::string& error) {
        return captureWindow(path, error);
    });
    session_.setCommandObserver([this](const host::ScriptCommand& c) { writer_.command(c); });
    session_.launch(launch, config_);

    engine::Director& d = engine::Director::get();
    // The view is looked up only after the launch and may be null. Its frame size is replaced by
    // the real window size here, and later by the size events in handleEvent().
    if (engine::RenderView* view = d.renderView()) {
        SDL_SetWindowTitle(window_, view->title.c_str());
        int w = 0, h = 0;
        SDL_GetWindowSize(window_, &w, &h);
        view->frameSize = engine::Size(float(w), float(h));
    }
}

// The order matters. The recording is finished first, then the director lets go of the game while
// backend and sink still exist. The backend goes before the audio and renderer it was given, and
// SDL itself goes after the window. The trace closes last, once the sink is detached and nothing
// more is sent to it.
void Player::closeDown() {
    if (writer_.isOpen()) writer_.finish();
    if (backend_) {
        engine::Director::get().reset();  // the screens go while the recorder still listens
        engine::Director::get().setBackend(nullptr);
    }
    session_.setSink(nullptr);
    backend_.reset();
    audio_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    if (sdlStarted_) SDL_Quit();
    sdlStarted_ = false;
    if (trace_.is_open()) trace_.close();
}

// Returns 2 when preparation fails, 1 when no window can be opened, and otherwise status_, which
// replayFrame() sets to 1 when a script command fails.
int Player::run() {
    if (int status = prepare()) return status;
    std::string error;
    if (!openWindow(error)) {
        note(error);
        closeDown();
        return 1;
    }
    launch();
    draw();  // frame 0: the home screen as launched

    // The clock starts after the launch and first drawing, so loading time is not owed as game
    // frames.
    auto last = Clock::now();
    double owed = 0;
    while (!quit_) {
        pollEvents();
        if (quit_) break;
        auto now = Clock::now();
        // Time too short for a frame is carried over. At 144 passes a second each adds about 6.9
        // ms; the third brings 20.8 ms, one frame of 16.7 ms runs and about 4.2 ms stays owed.
        owed += std::chrono::duration<double>(now - last).count();
        last = now;
        // After a half-second stall only 0.05 s is kept and the rest is dropped, so the game runs
        // late rather than rushing to catch up.
        owed = std::min(owed, kMaxFramesPerDraw * kFrameSeconds);
        int ran = 0;
        while (owed >= kFrameSeconds && !quit_) {
            if (replaying_) {
                // False means the script is done, the session has ended or a command failed; each
                // of them closes the player.
                if (!replayFrame()) {
                    quit_ = true;
                    break;
                }
            } else {
                step();
            }
            owed -= kFrameSeconds;
            ++ran;
            if (engine::Director::get().hasEnded()) quit_ = true;
        }
        // A screenshot request is served even when no frame was due. Otherwise the picture has not
        // changed, and a 1 ms sleep keeps the loop from using a whole processor core.
        if (ran > 0 || screenshotAsked_) {
            draw();
        } else {
            SDL_Delay(1);
        }
    }
    int status = status_;
    closeDown();
    return status;
}

// Live play and replay both advance through here, so a replay can be recorded as well. The frame
// is noted before it runs, which puts any command reported since the last step ahead of it in the
// recording.
void Player::step() {
    writer_.frame();
    session_.frame();
}

void Player::draw() {
    // The request is cleared before the attempt, so a failed capture is reported once and not
    // retried at every drawing.
    if (screenshotAsked_) {
        screenshotAsked_ = false;
        std::string name = nextScreenshotName(), error;
        if (captureWindow(name, error)) {
            std::error_code ec;
            note("screenshot saved to " + std::filesystem::absolute(name, ec).string());
        } else {
            note(error);
        }
    }
    engine::DrawList list;
    engine::Director::get().buildDrawList(list);
    // Presenting comes after any capture, since the back buffer's content is not dependable once
    // it has been presented.
    backend_->present(list);
}

// Applies script commands until the script asks for a frame, then runs exactly one. With "down,
// up, frame" in the script, both commands take effect before that single frame. Returns false when
// nothing more should run.
bool Player::replayFrame() {
    using Kind = host::ScriptPlayer::Step::Kind;
    // Tested before each script step, because a command just applied may itself have ended the
    // session.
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

void Player::pollEvents() {
    SDL_Event e;
    while (!quit_ && SDL_PollEvent(&e)) handleEvent(e);
}

// Built anew on each call, so a resized window is picked up at once. Mouse positions come in
// window units while drawing uses output pixels, hence both sizes. Starting from 1 avoids a zero
// size if a query leaves its values untouched.
host::ViewMapping Player::mapping() const {
    int w = 1, h = 1, dw = 1, dh = 1;
    SDL_GetWindowSize(window_, &w, &h);
    SDL_GetRendererOutputSize(renderer_, &dw, &dh);
    return host::ViewMapping(w, h, dw, dh, host::Fit::Stretch);
}

engine::Vec2 Player::windowToDesign(float x, float y) const {
    // The centre of the pixel touched.
    return mapping().windowToDesign(x + 0.5f, y + 0.5f);
}

// Quitting, F1 and F12 work in live play and replay alike. Other keys, mouse movement and window
// events are dropped during a replay, so that they cannot disturb the script.
void Player::handleEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT: quit_ = true; break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button != SDL_BUTTON_LEFT) break;
            if (replaying_) {
                // The script is the only input of a replay, but a shown interstitial still takes a tap.
                if (session_.interstitialShowing()) platform::ads::Service::get().closeInterstitial();
                break;
            }
            {
                const engine::Vec2 p = windowToDesign(float(e.button.x), float(e.button.y));
                session_.userDown(p.x, p.y);
            }
            break;
        case SDL_MOUSEMOTION:
            // Movement counts only while the left button is held, like a finger that drags.
            if (!replaying_ && (e.motion.state & SDL_BUTTON_LMASK)) {
                const engine::Vec2 p = windowToDesign(float(e.motion.x), float(e.motion.y));
                session_.userMove(p.x, p.y);
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button != SDL_BUTTON_LEFT || replaying_) break;
            {
                const engine::Vec2 p = windowToDesign(float(e.button.x), float(e.button.y));
                session_.userUp(p.x, p.y);
            }
            break;
        case SDL_KEYDOWN:
            // A held key sends repeated presses; without this test F1 would flicker the outlines
            // and F12 would take a row of pictures.
            if (e.key.repeat) break;
            if (e.key.keysym.sym == SDLK_F1) outlines_ = !outlines_;
            if (e.key.keysym.sym == SDLK_F12) screenshotAsked_ = true;
            break;
        case SDL_KEYUP: {
            // Game keys act on release, and not while an interstitial covers the game.
            if (replaying_ || session_.interstitialShowing()) break;
            const SDL_Keycode k = e.key.keysym.sym;
            if (k == SDLK_ESCAPE || k == SDLK_BACKSPACE || k == SDLK_AC_BACK) session_.key("back");
            else if (k == SDLK_m || k == SDLK_MENU) session_.key("menu");
            else if (k == SDLK_RETURN || k == SDLK_KP_ENTER) session_.key("enter");
            break;
        }
        case SDL_WINDOWEVENT:
            if (replaying_) break;
            switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_LOST:
                case SDL_WINDOWEVENT_MINIMIZED:
                    // Minimising can bring both a focus-lost and a minimised event. The test lets
                    // only the first send the game to the background; the return is guarded the
                    // same way.
                    if (!session_.inBackground()) session_.background();
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                case SDL_WINDOWEVENT_RESTORED:
                    if (session_.inBackground()) session_.foreground();
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    if (engine::RenderView* view = engine::Director::get().renderView())
                        view->frameSize = engine::Size(float(e.window.data1), float(e.window.data2));
                    break;
                default: break;
            }
            break;
        default: break;
    }
}

// Draws the current scene afresh and reads it back without presenting it. Both F12, through
// draw(), and the session's screenshot writer end up here. Returns true only once the PNG is
// written; error is set only on failure.
bool Player::captureWindow(const std::string& path, std::string& error) {
    engine::DrawList list;
    engine::Director::get().buildDrawList(list);
    backend_->render(list);
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    // The surface has the renderer's output size and the same pixel format as the read below, so
    // rows are copied without conversion on this side. It belongs to this function and is freed
    // whether or not the read and save succeed.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        error = SDL_GetError();
        return false;
    }
    bool ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, s->pixels, s->pitch) == 0;
    if (!ok) error = std::string("cannot read the window back: ") + SDL_GetError();
    // Skipped when the read failed, which keeps the first error message and writes no file from
    // unfilled pixels.
    if (ok && IMG_SavePNG(s, path.c_str()) != 0) {
        ok = false;
        error = "cannot write screenshot " + path + ": " + SDL_GetError();
    }
    SDL_FreeSurface(s);
    return ok;
}

// Names carry the local time to the second, and the file lands in the working directory. A second
// picture within the same second gets "-2" before ".png", a third "-3", so an existing file is not
// chosen.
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
