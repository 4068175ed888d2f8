// The headless simulator: launches the game, runs frames of exactly 1/60 s, delivers scripted input and
// writes every record of the run as one JSON line.
#include "tools/sim/simulator.h"

#include <cmath>
#include <ostream>
#include <stdexcept>

#include "engine/backends/headless/headless_backend.h"
#include "engine/director.h"
#include "engine/draw_list.h"
#include "game/app/game_application.h"
#include "game/app/game_config.h"
#include "game/common/look_registry.h"
#include "platform/activity_bridge.h"
#include "platform/ads.h"
#include "tools/sim/dump.h"
#include "tools/sim/json_line.h"
#include "tools/sim/screenshots.h"

#ifndef BELLADORA_DEFAULT_ASSETS
// Used when neither the build nor the options name a folder; being relative, it depends on the
// working directory.
#define BELLADORA_DEFAULT_ASSETS "assets"
#endif

namespace sim {

namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr int kScreenshotWidth = 768;
constexpr int kScreenshotHeight = 1024;

engine::KeyCode keyCodeOf(const std::string& name) {
    if (name == "back") return engine::KeyCode::Back;
    if (name == "menu") return engine::KeyCode::Menu;
    if (name == "enter") return engine::KeyCode::Enter;
    throw std::invalid_argument("unknown key \"" + name + "\" (back, menu or enter)");
}

// An empty path selects the built-in text. Failure throws, which stops the constructor before it
// launches anything.
game::GameConfig loadConfig(const SimOptions& options) {
    game::GameConfig config;
    std::string error;
    const bool ok =
        options.configPath.empty()
            ? game::parseGameConfig(game::builtInConfigText(), "built-in configuration", config, error)
            : game::loadGameConfig(options.configPath, config, error);
    if (!ok) throw std::runtime_error(error.empty() ? "cannot load the configuration" : error);
    return config;
}

}  // namespace

// Scales each axis on its own from the 768 x 1024 design frame to the 480 x 320 view: (384, 512)
// becomes (240, 160).
engine::Vec2 designToView(float x, float y) { return {x * 480.0f / 768.0f, y * 320.0f / 1024.0f}; }

// The engine reports to this object, which turns each record into a trace line. The frame counter
// and the kept lines are not reset by launch(), so they run on across a relaunch.
struct Simulator::Impl : engine::Recorder {
    SimOptions options;
    game::GameConfig config;
    uint64_t f = 0;
    bool touching = false;
    bool keepTrace = true;
    std::vector<std::string> lines;
    std::ostream* stream = nullptr;
    std::function<void(const engine::Record&)> observer;
    engine::HeadlessBackend backend;

    // Static because the texture cache it describes belongs to the Director, which all simulators
    // in the process share.
    static std::string& cacheRoot() {
        static std::string root;
        return root;
    }
    // Starts true, so the first launch in a process always clears the texture cache.
    static bool& cacheTainted() {
        static bool tainted = true;
        return tainted;
    }

    void record(const engine::Record& r) override {
        // An error logged by the engine marks the image cache as unfit for reuse, and the next
        // launch() empties it.
        if (r.kind == "log") {
            auto* tag = r.find("tag");
            auto* priority = r.find("priority");
            if (tag && priority && *tag == engine::RecordValue(std::string("engine")) &&
                *priority == engine::RecordValue(std::string("error")))
                cacheTainted() = true;
        }
        JsonLine j;
        beginLine(j, r.kind);
        for (auto& [k, v] : r.fields) j.field(k, v);
        j.endObject();
        writeLine(j.text());
        // Called after the line is written, so an observer that reads the trace already finds this
        // record in it.
        if (observer) observer(r);
    }

    // Gives records and dumps the same opening fields. The object stays open: the caller adds its
    // own fields and must end it.
    void beginLine(JsonLine& j, const std::string& kind) const {
        j.beginObject();
        j.field("f", int64_t(f));
        j.field("t", double(f) / 60.0);
        j.field("kind", kind);
    }

    // Lines are flushed at the end of every script command, not one by one: a reader following the trace
    // sees each command's records whole, and a long run does not pay a write for every record.
    void writeLine(const std::string& line) {
        if (stream) *stream << line << '\n';
        // Independent of the stream; switching it off keeps a long run from growing in memory.
        if (keepTrace) lines.push_back(line);
    }

    bool ended() const { return engine::Director::get().hasEnded(); }

    void launch() {
        engine::Director& d = engine::Director::get();
        // The recorder goes in first, so that whatever the following steps report lands in this
        // trace.
        engine::setRecorder(this);
        d.setBackend(&backend);
        d.setSeed(options.seed);
        d.reset();
        // A launch must log what a fresh process would. Decoded images are kept from run to run (decoding
        // them again costs most of a test's time) unless the folder changed (here or through someone else
        // since) or a file failed to load, whose error a fresh process would report again.
        const std::string root =
            options.assets.empty() ? std::string(BELLADORA_DEFAULT_ASSETS) : options.assets;
        if (root != cacheRoot() || d.assetRoot() != cacheRoot() || cacheTainted()) {
            d.textureCache().clear();
            cacheRoot() = root;
            // Cleared before the game starts, so that a load error during this launch counts
            // against the next one.
            cacheTainted() = false;
        }
        d.audio().reset();
        d.setAssetRoot(root);
        d.setParticlesEnabled(options.particles);

        platform::ads::ServiceOptions ads;
        ads.initDelay = options.adInitDelay;
        ads.loadDelay = options.adLoadDelay;
        ads.failLoads = options.adFail;
        ads.initNever = options.adInitNever;
        ads.interstitialClosesAtOnce = true;
        platform::ads::Service::get().reset();
        // Configured after the reset, so that the reset cannot undo these options.
        platform::ads::Service::get().configure(ads);

        game::setGameConfig(config);
        platform::jni::installHostMethods();
        // A touch held when the previous run stopped must not block the first down of this one.
        touching = false;

        // A Java VM normally calls this when it loads the library. Here it is called by hand with
        // no VM, after the host methods are installed.
        JNI_OnLoad(nullptr, nullptr);
        game::gameApplication()->applicationDidFinishLaunching();
    }

    void frame() {
        if (ended()) return;
        // Counted before the work, so records made during a frame carry its number. The first
        // frame is 1, and the first launch's own records carry 0.
        ++f;
        // Ad time moves on before the game's loop, so the game sees the service as of this frame.
        platform::ads::Service::get().advance(kFrameSeconds);
        engine::Director::get().mainLoop(float(kFrameSeconds));
    }

    void flush() {
        if (stream) stream->flush();
    }

    // Traces the design coordinates as given, not the converted view ones, so they can be compared
    // with the script.
    void inputTouch(const char* type, float x, float y) {
        engine::Record r("input");
        r.add("type", type).add("x", double(x)).add("y", double(y));
        record(r);
    }
};

// The configuration and the pixel decoder must be in place before launch(), which already starts
// the game.
Simulator::Simulator(const SimOptions& options) : impl_(std::make_unique<Impl>()) {
    impl_->options = options;
    impl_->config = loadConfig(options);
    impl_->backend.setPixelDecoder(pixelDecoder());
    impl_->launch();
}

Simulator::~Simulator() {
    engine::Director::get().reset();  // the screens go while the recorder still listens
    impl_->flush();
    platform::jni::clearHostMethods();
    // Detached only if still registered: another Simulator may have put itself in place since, and
    // its pointers must stay.
    if (&engine::recorder() == impl_.get()) engine::setRecorder(nullptr);
    if (&engine::Director::get().backend() == &impl_->backend) engine::Director::get().setBackend(nullptr);
}

// These variables are globals that outlive a launch, so they are put back by hand before the game
// starts again.
void Simulator::relaunch() {
    MUSIC = 1;
    for (auto& e : game::lookRegistry()) *e.value = 0;
    impl_->launch();
}

void Simulator::setTraceStream(std::ostream* out) {
    // The old stream gets its buffered lines before the switch, so it must still be alive here.
    // Null stops the stream output.
    impl_->flush();
    impl_->stream = out;
}
const std::vector<std::string>& Simulator::traceLines() const { return impl_->lines; }
void Simulator::setKeepTrace(bool keep) { impl_->keepTrace = keep; }
void Simulator::setRecordObserver(std::function<void(const engine::Record&)> observer) {
    impl_->observer = std::move(observer);
}

void Simulator::down(float x, float y) {
    // Tested before the touch state, here and in move and up, so input arriving after the game has
    // ended is ignored rather than thrown on.
    if (ended()) return;
    if (impl_->touching) throw std::logic_error("down while a touch is down");
    // Recorded before delivery, so the game's reactions follow their cause in the trace.
    impl_->inputTouch("down", x, y);
    impl_->touching = true;
    engine::Director::get().touchBegan(designToView(x, y));
}

void Simulator::move(float x, float y) {
    if (ended()) return;
    if (!impl_->touching) throw std::logic_error("move with no touch down");
    impl_->inputTouch("move", x, y);
    engine::Director::get().touchMoved(designToView(x, y));
}

void Simulator::up(float x, float y) {
    if (ended()) return;
    if (!impl_->touching) throw std::logic_error("up with no touch down");
    impl_->inputTouch("up", x, y);
    impl_->touching = false;
    engine::Director::get().touchEnded(designToView(x, y));
}

// Takes two frames: the game runs one with the touch down and one after the release.
void Simulator::tap(float x, float y) {
    down(x, y);
    frames(1);
    up(x, y);
    frames(1);
}

// Makes n moves over n + 1 frames, the last one after the release. From x = 0 to 100 with n = 4
// the moves go to 25, 50, 75 and 100.
void Simulator::drag(float x1, float y1, float x2, float y2, int n) {
    if (n < 1) throw std::invalid_argument("drag needs at least one step");
    down(x1, y1);
    for (int i = 1; i <= n; ++i) {
        // The last move takes the end point itself, so rounding cannot leave it slightly off.
        if (i == n) {
            move(x2, y2);
        } else {
            const double k = double(i) / n;
            move(float(x1 + (double(x2) - x1) * k), float(y1 + (double(y2) - y1) * k));
        }
        frames(1);
    }
    up(x2, y2);
    frames(1);
}

// The end is tested before every frame, so a game that ends midway cuts the count short; zero or
// less runs nothing.
void Simulator::frames(int n) {
    for (int i = 0; i < n && !ended(); ++i) impl_->frame();
}

// Rounds to the nearest frame: 0.02 s is 1.2 frames and runs 1, and 1.5 s runs 90.
void Simulator::wait(double seconds) { frames(int(std::llround(seconds * 60.0))); }

void Simulator::key(const std::string& name) {
    // Looked up first, so an unknown name throws even after the game has ended.
    const engine::KeyCode code = keyCodeOf(name);
    if (ended()) return;
    engine::Record r("input");
    r.add("type", "key").add("key", name);
    impl_->record(r);
    engine::Director::get().keyReleased(code);
}

void Simulator::background() {
    if (ended()) return;
    impl_->record(engine::Record("input").add("type", "background"));
    game::gameApplication()->applicationDidEnterBackground();
}

void Simulator::foreground() {
    if (ended()) return;
    impl_->record(engine::Record("input").add("type", "foreground"));
    game::gameApplication()->applicationWillEnterForeground();
}

// Returns whether the name is known. After the game has ended a known name still gives true, but
// its value is left alone.
bool Simulator::set(const std::string& name, int64_t value) {
    int* target = nullptr;
    if (name == "MUSIC") target = &MUSIC;
    for (auto& e : game::lookRegistry())
        if (name == e.name) target = e.value;
    if (!target) return false;
    if (!ended()) *target = int(value);
    return true;
}

std::string Simulator::dump() {
    JsonLine j;
    impl_->beginLine(j, "dump");
    writeDumpFields(j);
    j.endObject();
    // Goes straight to writeLine, past record(), so the observer does not see dumps. Once the game
    // has ended the text is still returned but not traced.
    if (!ended()) impl_->writeLine(j.text());
    return j.text();
}

// Draws the current scene into a fresh list without running a frame, so taking a picture does not
// advance the game.
bool Simulator::screenshot(const std::string& path, std::string& error) {
    engine::DrawList list;
    engine::Director::get().buildDrawList(list);
    return writeScreenshot(list, kScreenshotWidth, kScreenshotHeight, path, error);
}

// Returns an exit status: 0 when done or when the game has already ended, otherwise the screenshot
// failure code with `error` set.
int Simulator::runCommand(const ScriptCommand& c, std::string& error) {
    using Kind = ScriptCommand::Kind;
    if (ended()) return 0;
    const float x = float(c.num[0]), y = float(c.num[1]);
    switch (c.kind) {
        case Kind::Wait:
            wait(c.num[0]);
            break;
        case Kind::Frames:
            // parseScript caps the count at 1e9, which fits in an int; a command built by hand
            // must keep to the same limit.
            frames(int(c.num[0]));
            break;
        case Kind::Down:
            down(x, y);
            break;
        case Kind::Move:
            move(x, y);
            break;
        case Kind::Up:
            up(x, y);
            break;
        case Kind::Tap:
            tap(x, y);
            break;
        case Kind::Drag:
            drag(x, y, float(c.num[2]), float(c.num[3]), int(c.num[4]));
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
                // The reason is recognised by its text: 2 means there is no rendering backend, 1
                // any other failure.
                return why == kNoRenderingBackend ? 2 : 1;
            }
            break;
        }
    }
    return 0;
}

int Simulator::run(const std::vector<ScriptCommand>& script, std::string& error) {
    for (auto& c : script) {
        if (ended()) break;
        const int status = runCommand(c, error);
        // Flushed before the status is looked at, so the records of a failing command reach the
        // stream too.
        impl_->flush();
        if (status) return status;
    }
    return 0;
}

bool Simulator::ended() const { return impl_->ended(); }
bool Simulator::touchDown() const { return impl_->touching; }
uint64_t Simulator::frame() const { return impl_->f; }

// Null while no scene is running; node, state and timers rely on this and then return null or
// empty results.
engine::Layer* Simulator::screen() const {
    engine::Scene* s = engine::Director::get().runningScene();
    return s ? s->layer() : nullptr;
}

std::string Simulator::screenClass() const {
    engine::Scene* s = engine::Director::get().runningScene();
    return s ? s->screenClass() : std::string();
}

engine::Node* Simulator::node(const std::string& name) const {
    engine::Layer* layer = screen();
    // An empty name finds nothing, rather than being passed on to the search.
    if (!layer || name.empty()) return nullptr;
    return layer->findByName(name);
}

engine::StateList Simulator::state() const {
    engine::Layer* layer = screen();
    return layer ? layer->describeState() : engine::StateList{};
}

std::vector<std::string> Simulator::timers() const {
    engine::Layer* layer = screen();
    return layer ? layer->scheduledNames() : std::vector<std::string>{};
}

}  // namespace sim
