// One run of the game in a host: launch, frames of exactly 1/60 s, and the script commands applied.
#include "host/session.h"

#include <algorithm>

#include "engine/director.h"
#include "game/app/game_application.h"
#include "game/app/process_state.h"
#include "game/common/look_registry.h"
#include "host/dump.h"
#include "host/json_line.h"
#include "host/view_mapping.h"
#include "platform/activity_bridge.h"

#ifndef BELLADORA_DEFAULT_ASSETS
// The folder launch() falls back on when its options name none; a build can define another.
#define BELLADORA_DEFAULT_ASSETS "assets"
#endif

namespace host {

namespace {

// Decoded images kept from launch to launch in this process, and whether that is still safe.
std::string& cacheRoot() {
    // Shared by all sessions of the process: the folder launch() last emptied the image cache for.
    static std::string root;
    return root;
}
bool& cacheTainted() {
    // Starts true, so the first launch in a process empties the cache whatever the folders are.
    static bool tainted = true;
    return tainted;
}

}  // namespace

Session::~Session() {
    if (launched_) {
        engine::Director::get().reset();  // the screens go while the recorder still listens
        // The backend may be headless_, a member of this object, so the director must not keep it
        // past this point.
        engine::Director::get().setBackend(nullptr);
        platform::jni::clearHostMethods();
    }
    // Another session may have made itself the recorder since; only this one's own registration is
    // taken back.
    if (&engine::recorder() == this) engine::setRecorder(nullptr);
}

// Receives the engine's records once launch() has set this object as the recorder, and passes them
// to the sink with the frame number. An engine error taints the image cache even when there is no
// sink. Which error it was is not looked at: at worst the next launch decodes its images again.
void Session::record(const engine::Record& r) {
    if (r.kind == std::string_view("log")) {
        auto* tag = r.find("tag");
        auto* priority = r.find("priority");
        if (tag && priority && *tag == engine::RecordValue(std::string("engine")) &&
            *priority == engine::RecordValue(std::string("error")))
            cacheTainted() = true;
    }
    if (sink_) sink_->record(r, frame_);
}

// Brings the director, ads, game settings and host methods to a starting state, then starts the
// game last, since its start may use any of them. frame_ is left alone, so frame numbers run on
// through a relaunch.
void Session::launch(const LaunchOptions& options, const game::GameConfig& config) {
    options_ = options;
    config_ = config;
    engine::Director& d = engine::Director::get();
    // Set before the reset and the start of the game, so that what they record reaches this
    // session.
    engine::setRecorder(this);
    d.setBackend(options.backend ? options.backend : &headless_);
    d.setSeed(options.seed);
    d.reset();
    // A launch must log what a fresh process would: decoded images are kept only when the folder is the
    // same (here and through anyone else since) and no file failed to load.
    const std::string root = options.assets.empty() ? std::string(BELLADORA_DEFAULT_ASSETS) : options.assets;
    // The director's own folder is compared as well: if this process launched with "a", other code
    // then set "b", and "a" is launched again, root equals cacheRoot() but the cache may hold
    // images of "b".
    if (!options.keepDecodedImages || root != cacheRoot() || d.assetRoot() != cacheRoot() || cacheTainted()) {
        d.textureCache().clear();
        cacheRoot() = root;
        cacheTainted() = false;
    }
    d.audio().reset();
    d.setAssetRoot(root);
    d.setParticlesEnabled(options.particles);

    platform::ads::Service::get().reset();
    platform::ads::Service::get().configure(options.ads);

    game::setGameConfig(config);
    platform::jni::installHostMethods();
    // The previous run may have stopped in the middle of a touch or in the background; nothing of
    // that carries over.
    touching_ = false;
    swallowing_ = false;
    background_ = false;
    interstitialSeen_ = false;
    launched_ = true;

    // A Java virtual machine would call this on loading the library. Here it is called by hand,
    // after the host methods are installed and before the application starts.
    JNI_OnLoad(nullptr, nullptr);
    game::gameApplication()->applicationDidFinishLaunching();
}

void Session::relaunch() {
    game::resetProcessState();
    launch(options_, config_);
}

bool Session::ended() const { return engine::Director::get().hasEnded(); }

// Notes the interstitial on both sides of the loop, to catch one shown between frames and one
// shown by this frame. With interstitialFrames at 300, one noted at frame 10 is closed at the end
// of frame 310 in both cases.
void Session::frame() {
    if (ended()) return;
    noteInterstitial();
    ++frame_;
    auto& ads = platform::ads::Service::get();
    ads.advance(kFrameSeconds);
    engine::Director::get().mainLoop(float(kFrameSeconds));
    noteInterstitial();
    if (interstitialSeen_ && frame_ - interstitialSince_ >= options_.interstitialFrames) {
        ads.closeInterstitial();
        interstitialSeen_ = false;
    }
}

// Remembers the frame an interstitial was first noticed and keeps it while that one stays up. With
// interstitialFrames at 0 nothing is noted, so frame() does not close it by time.
void Session::noteInterstitial() {
    if (options_.interstitialFrames == 0 || !platform::ads::Service::get().interstitialShowing()) {
        interstitialSeen_ = false;
    } else if (!interstitialSeen_) {
        interstitialSeen_ = true;
        interstitialSince_ = frame_;  // shown between frames or during the frame just run
    }
}

bool Session::interstitialShowing() const { return platform::ads::Service::get().interstitialShowing(); }

double Session::interstitialSecondsLeft() const {
    const uint64_t total = options_.interstitialFrames;
    if (!interstitialSeen_) return double(total) / kFramesPerSecond;
    // With 300 frames in all and 120 gone, 180 / 60 gives 3 seconds. The numbers are unsigned, so
    // min() keeps the difference from wrapping when more frames have passed than the total.
    return double(total - std::min(total, frame_ - interstitialSince_)) / kFramesPerSecond;
}

// Tells the observer of input that took effect: the callers return before this when they refuse
// something. The command has no script line, so line stays 0.
void Session::observe(ScriptCommand::Kind kind, double a, double b, const std::string& text) {
    if (!observer_) return;
    ScriptCommand c;
    c.kind = kind;
    c.num[0] = a;
    c.num[1] = b;
    c.text = text;
    observer_(c);
}

void TraceSink::touch(const char* type, float x, float y, uint64_t frame) {
    engine::Record r("input");
    r.add("type", type).add("x", double(x)).add("y", double(y));
    record(r, frame);
}

void Session::inputTouch(const char* type, float x, float y) {
    if (sink_) sink_->touch(type, x, y, frame_);
}

// One touch at a time: a second down before the up is dropped, as are a move or an up without a
// down. The sink gets the touch before the game does, so its line comes before whatever the game
// records in answer. Sink and observer get design coordinates, the director view coordinates.
void Session::down(float x, float y) {
    if (ended() || touching_) return;
    inputTouch("down", x, y);
    touching_ = true;
    engine::Director::get().touchBegan(designToView(x, y));
    observe(ScriptCommand::Kind::Down, x, y);
}

void Session::move(float x, float y) {
    if (ended() || !touching_) return;
    inputTouch("move", x, y);
    engine::Director::get().touchMoved(designToView(x, y));
    observe(ScriptCommand::Kind::Move, x, y);
}

void Session::up(float x, float y) {
    if (ended() || !touching_) return;
    inputTouch("up", x, y);
    touching_ = false;
    engine::Director::get().touchEnded(designToView(x, y));
    observe(ScriptCommand::Kind::Up, x, y);
}

// A person's input reaches only a game in the foreground: a window sent away takes no touch or key.
void Session::userDown(float x, float y) {
    if (ended() || touching_ || swallowing_ || background_) return;
    // A tap anywhere closes the ad. swallowing_ then holds back the rest of the gesture, so that
    // its moves and release do not reach the game either.
    if (interstitialShowing()) {
        platform::ads::Service::get().closeInterstitial();  // the tap goes to the ad, not to the game
        swallowing_ = true;
        return;
    }
    down(x, y);
}

void Session::userMove(float x, float y) {
    if (!swallowing_ && !background_) move(x, y);
}

void Session::userUp(float x, float y) {
    // Checked before background_, so a release that comes while the window is away still ends the
    // swallowing and the next tap works.
    if (swallowing_) {
        swallowing_ = false;
        return;
    }
    if (!background_) up(x, y);
}

bool Session::userKey(const std::string& name) {
    if (background_) return false;
    return key(name);
}

// False means only that the name is unknown. After the game has ended, a known key returns true
// and does nothing.
bool Session::key(const std::string& name) {
    engine::KeyCode code;
    if (!keyCodeOf(name, code)) return false;
    if (ended()) return true;
    engine::Record r("input");
    r.add("type", "key").add("key", name);
    record(r);
    // The game is told of the release alone; there is no separate press.
    engine::Director::get().keyReleased(code);
    observe(ScriptCommand::Kind::Key, 0, 0, name);
    return true;
}

// background_ holds back only the user methods; down(), move(), up() and key() called directly, as
// apply() does, still reach the game.
void Session::background() {
    if (ended()) return;
    background_ = true;
    record(engine::Record("input").add("type", "background"));
    game::gameApplication()->applicationDidEnterBackground();
    observe(ScriptCommand::Kind::Background);
}

void Session::foreground() {
    if (ended()) return;
    background_ = false;
    record(engine::Record("input").add("type", "foreground"));
    game::gameApplication()->applicationWillEnterForeground();
    observe(ScriptCommand::Kind::Foreground);
}

// Finds the variable by name, MUSIC or an entry of the look registry, and writes straight to it.
// An unknown name gives false even after the game has ended; a known one then gives true but
// changes nothing.
bool Session::set(const std::string& name, int64_t value) {
    int* target = nullptr;
    if (name == "MUSIC") target = &MUSIC;
    for (auto& e : game::lookRegistry())
        if (name == e.name) target = e.value;
    if (!target) return false;
    if (!ended()) {
        *target = int(value);
        observe(ScriptCommand::Kind::Set, double(value), 0, name);
    }
    return true;
}

// The text returned is the one the sink gets. Once the game has ended the caller still gets it,
// but the sink and the observer do not.
std::string Session::dump() {
    JsonLine j;
    TraceWriter::open(j, "dump", frame_);
    writeDumpFields(j);
    j.endObject();
    if (!ended()) {
        if (sink_) sink_->dump(j.text());
        observe(ScriptCommand::Kind::Dump);
    }
    return j.text();
}

bool Session::screenshot(const std::string& path, std::string& error) {
    if (!screenshot_) {
        error = "this host takes no screenshots";
        return false;
    }
    if (!screenshot_(path, error)) return false;
    // Reached only when the picture was taken, so a failed screenshot is not passed to the
    // observer.
    observe(ScriptCommand::Kind::Screenshot, 0, 0, path);
    return true;
}

// Returns 0 to go on and 1 to stop, which playFrame() turns into Failed. A failed screenshot is
// the one case that stops a script; once the game has ended, commands are passed over with 0.
int Session::apply(const ScriptCommand& c, std::string& error) {
    using Kind = ScriptCommand::Kind;
    if (ended()) return 0;
    const float x = float(c.num[0]), y = float(c.num[1]);
    switch (c.kind) {
        case Kind::Down:
            down(x, y);
            break;
        case Kind::Move:
            move(x, y);
            break;
        case Kind::Up:
            up(x, y);
            break;
        case Kind::Key:
            key(c.text);
            break;
        case Kind::Background:
            background();
            break;
        case Kind::Foreground:
            foreground();
            break;
        case Kind::Set:
            set(c.text, int64_t(c.num[0]));
            break;
        case Kind::Dump:
            dump();
            break;
        case Kind::Screenshot: {
            std::string why;
            if (!screenshot(c.text, why)) {
                error = "line " + std::to_string(c.line) + ": screenshot " + c.text + ": " + why;
                return 1;
            }
            break;
        }
        default:
            break;  // waits, frames, taps and drags are a script player's to expand
    }
    return 0;
}

}  // namespace host
