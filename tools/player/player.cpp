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
#include "game/app/game_application.h"
#include "game/app/game_config.h"
#include "game/common/look_registry.h"
#include "platform/activity_bridge.h"
#include "platform/ads.h"
#include "tools/player/overlays.h"
#include "tools/sim/dump.h"
#include "tools/sim/json_line.h"

#ifndef BELLADORA_DEFAULT_ASSETS
#define BELLADORA_DEFAULT_ASSETS "assets"
#endif

namespace player {

namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;
// At most this many frames catch up after a stall, so the game never jumps ahead (1/20 s).
constexpr int kMaxFramesPerDraw = 3;
// A shown interstitial closes by itself after this many frames (3 s) unless tapped first.
constexpr uint64_t kInterstitialFrames = 180;

bool readFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    return bool(in) || in.eof();
}

engine::KeyCode keyCodeOf(const std::string& name) {
    if (name == "back") return engine::KeyCode::Back;
    if (name == "menu") return engine::KeyCode::Menu;
    if (name == "enter") return engine::KeyCode::Enter;
    return engine::KeyCode::Other;
}

}  // namespace

std::vector<ReplayOp> expandScript(const std::vector<sim::ScriptCommand>& script) {
    using Kind = sim::ScriptCommand::Kind;
    std::vector<ReplayOp> ops;
    auto frames = [&](uint64_t n) {
        if (n == 0) return;
        if (!ops.empty() && ops.back().frames) {
            ops.back().count += n;
        } else {
            ReplayOp op;
            op.frames = true;
            op.count = n;
            ops.push_back(op);
        }
    };
    auto command = [&](Kind kind, double x, double y, const sim::ScriptCommand& from) {
        ReplayOp op;
        op.command = from;
        op.command.kind = kind;
        op.command.num[0] = x;
        op.command.num[1] = y;
        ops.push_back(op);
    };
    for (const sim::ScriptCommand& c : script) {
        switch (c.kind) {
            case Kind::Wait: frames(uint64_t(std::llround(c.num[0] * 60.0))); break;
            case Kind::Frames: frames(uint64_t(c.num[0])); break;
            case Kind::Tap:
                command(Kind::Down, c.num[0], c.num[1], c);
                frames(1);
                command(Kind::Up, c.num[0], c.num[1], c);
                frames(1);
                break;
            case Kind::Drag: {
                // The same points as the simulator: floats in, evenly spaced, the last one exact.
                const float x1 = float(c.num[0]), y1 = float(c.num[1]), x2 = float(c.num[2]), y2 = float(c.num[3]);
                const int n = int(c.num[4]);
                command(Kind::Down, x1, y1, c);
                for (int i = 1; i <= n; ++i) {
                    const double k = double(i) / n;
                    if (i == n) {
                        command(Kind::Move, x2, y2, c);
                    } else {
                        command(Kind::Move, float(x1 + (double(x2) - x1) * k), float(y1 + (double(y2) - y1) * k), c);
                    }
                    frames(1);
                }
                command(Kind::Up, x2, y2, c);
                frames(1);
                break;
            }
            default: {
                ReplayOp op;
                op.command = c;
                ops.push_back(op);
            }
        }
    }
    return ops;
}

Player::Player(PlayerOptions options, Clock::time_point processStart)
    : options_(std::move(options)), processStart_(processStart), outlines_(options_.outlines) {}

Player::~Player() { closeDown(); }

int Player::prepare() {
    game::GameConfig config;
    std::string error;
    const bool ok = options_.configPath.empty()
                        ? game::parseGameConfig(game::builtInConfigText(), "built-in configuration", config, error)
                        : game::loadGameConfig(options_.configPath, config, error);
    if (!ok) {
        note(error.empty() ? "cannot load the configuration" : error);
        return 2;
    }
    game::setGameConfig(config);

    if (!options_.replayPath.empty()) {
        std::string text;
        if (!readFile(options_.replayPath, text)) {
            note("cannot read the script " + options_.replayPath);
            return 2;
        }
        std::vector<sim::ScriptCommand> script;
        if (!sim::parseScript(text, script, error)) {
            note(options_.replayPath + ": " + error);
            return 2;
        }
        replay_ = expandScript(script);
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
    if (!std::filesystem::is_directory(assets, ec)) note("warning: the asset folder " + assets + " does not exist");
    return 0;
}

bool Player::openWindow(std::string& error) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("no display to open a window on (") + SDL_GetError() +
                "); belladora-sim runs the game without one";
        return false;
    }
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
    backend_ = std::make_unique<engine::sdl::SdlBackend>(renderer_, audio_.get());
    // The player draws once per display frame itself, however many game frames that took.
    backend_->setDrawing(false);
    backend_->setOverlay([this](SDL_Renderer* r, const engine::DrawList&) {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(r, &w, &h);
        if (outlines_) drawNodeOutlines(r, w, h);
        double left = double(kInterstitialFrames - std::min(kInterstitialFrames, frame_ - interstitialSince_)) / 60.0;
        drawAdStandIns(r, w, h, interstitialSeen_ ? left : 3.0);
    });
    backend_->setFirstPresentHook([this] {
        auto ms = std::chrono::duration<double, std::milli>(Clock::now() - processStart_).count();
        char buf[64];
        std::snprintf(buf, sizeof buf, "first frame drawn after %.1f ms", ms);
        note(buf);
    });
    return true;
}

void Player::launch() {
    engine::Director& d = engine::Director::get();
    engine::setRecorder(&recorder_);
    d.setBackend(backend_.get());
    d.setSeed(1);
    d.reset();
    d.textureCache().clear();
    d.audio().reset();
    d.setAssetRoot(options_.assets.empty() ? std::string(BELLADORA_DEFAULT_ASSETS) : options_.assets);
    d.setParticlesEnabled(true);

    platform::ads::ServiceOptions ads;
    ads.interstitialClosesAtOnce = false;
    platform::ads::Service::get().reset();
    platform::ads::Service::get().configure(ads);

    platform::jni::installHostMethods();
    JNI_OnLoad(nullptr, nullptr);
    game::gameApplication()->applicationDidFinishLaunching();

    if (engine::RenderView* view = d.renderView()) {
        SDL_SetWindowTitle(window_, view->title.c_str());
        int w = 0, h = 0;
        SDL_GetWindowSize(window_, &w, &h);
        view->frameSize = engine::Size(float(w), float(h));
    }
}

void Player::closeDown() {
    if (writer_.isOpen()) writer_.finish();
    if (backend_) {
        engine::Director::get().reset();  // the screens go while the recorder still listens
        engine::Director::get().setBackend(nullptr);
        platform::jni::clearHostMethods();
    }
    if (&engine::recorder() == &recorder_) engine::setRecorder(nullptr);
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

    auto last = Clock::now();
    double owed = 0;
    while (!quit_) {
        pollEvents();
        if (quit_) break;
        auto now = Clock::now();
        owed += std::chrono::duration<double>(now - last).count();
        last = now;
        owed = std::min(owed, kMaxFramesPerDraw * kFrameSeconds);
        int ran = 0;
        while (owed >= kFrameSeconds && !quit_) {
            if (replaying_ && !replayCommands()) {
                quit_ = true;
                break;
            }
            step();
            if (replaying_) ++replayFramesDone_;
            owed -= kFrameSeconds;
            ++ran;
            if (engine::Director::get().hasEnded()) quit_ = true;
        }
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

void Player::step() {
    noteInterstitial();
    ++frame_;
    writer_.frame();
    auto& service = platform::ads::Service::get();
    service.advance(kFrameSeconds);
    engine::Director::get().mainLoop(float(kFrameSeconds));
    noteInterstitial();
    if (interstitialSeen_ && frame_ - interstitialSince_ >= kInterstitialFrames) {
        service.closeInterstitial();
        interstitialSeen_ = false;
    }
}

void Player::noteInterstitial() {
    if (!platform::ads::Service::get().interstitialShowing()) {
        interstitialSeen_ = false;
    } else if (!interstitialSeen_) {
        interstitialSeen_ = true;
        interstitialSince_ = frame_;  // shown between frames or during the frame just run
    }
}

void Player::draw() {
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
    backend_->present(list);
}

bool Player::replayCommands() {
    while (replayAt_ < replay_.size()) {
        const ReplayOp& op = replay_[replayAt_];
        if (op.frames) {
            if (replayFramesDone_ < op.count) return true;  // the next frame belongs to this run
            replayFramesDone_ = 0;
            ++replayAt_;
            continue;
        }
        ++replayAt_;
        if (!apply(op.command)) return false;
        if (engine::Director::get().hasEnded()) return false;
    }
    return false;
}

bool Player::apply(const sim::ScriptCommand& c) {
    using Kind = sim::ScriptCommand::Kind;
    const float x = float(c.num[0]), y = float(c.num[1]);
    switch (c.kind) {
        case Kind::Down: touch("down", x, y); break;
        case Kind::Move: touch("move", x, y); break;
        case Kind::Up: touch("up", x, y); break;
        case Kind::Key: key(c.text); break;
        case Kind::Background: background(); break;
        case Kind::Foreground: foreground(); break;
        case Kind::Set: {
            int* target = c.text == "MUSIC" ? &MUSIC : nullptr;
            for (auto& e : game::lookRegistry())
                if (c.text == e.name) target = e.value;
            if (target) *target = int(int64_t(c.num[0]));
            writer_.command("set " + c.text + " " + std::to_string(int64_t(c.num[0])));
            break;
        }
        case Kind::Dump: {
            sim::JsonLine j;
            j.beginObject();
            j.field("f", int64_t(frame_));
            j.field("t", double(frame_) / 60.0);
            j.field("kind", "dump");
            sim::writeDumpFields(j);
            j.endObject();
            if (trace_.is_open()) {
                trace_ << j.text() << '\n';
                trace_.flush();
            }
            std::fprintf(stderr, "%s\n", j.text().c_str());
            writer_.command("dump");
            break;
        }
        case Kind::Screenshot: {
            std::string error;
            if (!captureWindow(c.text, error)) {
                note("line " + std::to_string(c.line) + ": screenshot " + c.text + ": " + error);
                status_ = 1;
                return false;
            }
            writer_.command("screenshot " + c.text);
            break;
        }
        default: break;  // waits, taps and drags were expanded
    }
    return true;
}

void Player::touch(const char* type, float x, float y) {
    engine::Record r("input");
    r.add("type", type).add("x", double(x)).add("y", double(y));
    engine::recorder().record(r);
    writer_.touch(type, x, y);
    const engine::Vec2 view = sim::designToView(x, y);
    auto& d = engine::Director::get();
    if (type[0] == 'd') {
        touching_ = true;
        d.touchBegan(view);
    } else if (type[0] == 'm') {
        d.touchMoved(view);
    } else {
        touching_ = false;
        d.touchEnded(view);
    }
}

void Player::key(const std::string& name) {
    engine::recorder().record(engine::Record("input").add("type", "key").add("key", name));
    writer_.command("key " + name);
    engine::Director::get().keyReleased(keyCodeOf(name));
}

void Player::background() {
    inBackground_ = true;
    engine::recorder().record(engine::Record("input").add("type", "background"));
    writer_.command("background");
    game::gameApplication()->applicationDidEnterBackground();
}

void Player::foreground() {
    inBackground_ = false;
    engine::recorder().record(engine::Record("input").add("type", "foreground"));
    writer_.command("foreground");
    game::gameApplication()->applicationWillEnterForeground();
}

void Player::pollEvents() {
    SDL_Event e;
    while (!quit_ && SDL_PollEvent(&e)) handleEvent(e);
}

SDL_FPoint Player::windowToDesign(int x, int y) const {
    int w = 1, h = 1;
    SDL_GetWindowSize(window_, &w, &h);
    // The centre of the pixel touched, in the design frame (y up).
    return {(float(x) + 0.5f) * 768.0f / float(w), (float(h) - float(y) - 0.5f) * 1024.0f / float(h)};
}

void Player::handleEvent(const SDL_Event& e) {
    auto& ads = platform::ads::Service::get();
    switch (e.type) {
        case SDL_QUIT: quit_ = true; break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button != SDL_BUTTON_LEFT || touching_ || swallowing_) break;
            if (ads.interstitialShowing()) {
                ads.closeInterstitial();  // the tap goes to the ad, not to the game
                swallowing_ = true;
                break;
            }
            if (replaying_) break;  // the script is the only input of a replay
            {
                SDL_FPoint p = windowToDesign(e.button.x, e.button.y);
                touch("down", p.x, p.y);
            }
            break;
        case SDL_MOUSEMOTION:
            if (touching_ && !replaying_ && (e.motion.state & SDL_BUTTON_LMASK)) {
                SDL_FPoint p = windowToDesign(e.motion.x, e.motion.y);
                touch("move", p.x, p.y);
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button != SDL_BUTTON_LEFT) break;
            if (swallowing_) {
                swallowing_ = false;
            } else if (touching_ && !replaying_) {
                SDL_FPoint p = windowToDesign(e.button.x, e.button.y);
                touch("up", p.x, p.y);
            }
            break;
        case SDL_KEYDOWN:
            if (e.key.repeat) break;
            if (e.key.keysym.sym == SDLK_F1) outlines_ = !outlines_;
            if (e.key.keysym.sym == SDLK_F12) screenshotAsked_ = true;
            break;
        case SDL_KEYUP: {
            if (replaying_ || ads.interstitialShowing()) break;
            const SDL_Keycode k = e.key.keysym.sym;
            if (k == SDLK_ESCAPE || k == SDLK_BACKSPACE || k == SDLK_AC_BACK) key("back");
            else if (k == SDLK_m || k == SDLK_MENU) key("menu");
            else if (k == SDLK_RETURN || k == SDLK_KP_ENTER) key("enter");
            break;
        }
        case SDL_WINDOWEVENT:
            if (replaying_) break;
            switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_LOST:
                case SDL_WINDOWEVENT_MINIMIZED:
                    if (!inBackground_) background();
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                case SDL_WINDOWEVENT_RESTORED:
                    if (inBackground_) foreground();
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

bool Player::captureWindow(const std::string& path, std::string& error) {
    engine::DrawList list;
    engine::Director::get().buildDrawList(list);
    backend_->render(list);
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        error = SDL_GetError();
        return false;
    }
    bool ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, s->pixels, s->pitch) == 0;
    if (!ok) error = std::string("cannot read the window back: ") + SDL_GetError();
    if (ok && IMG_SavePNG(s, path.c_str()) != 0) {
        ok = false;
        error = "cannot write screenshot " + path + ": " + SDL_GetError();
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
