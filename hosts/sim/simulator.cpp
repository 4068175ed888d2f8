// The headless simulator: the game on the host layer, frames of exactly 1/60 s, scripted input, and every
// record of the run as one JSON line.
#include "hosts/sim/simulator.h"

#include <ostream>
#include <stdexcept>

#include "engine/backends/headless/headless_backend.h"
#include "engine/director.h"
#include "engine/draw_list.h"
#include "game/common/design_frame.h"
#include "hosts/sim/screenshots.h"

namespace sim {

namespace {

// Screenshots show the design frame one pixel a point.
constexpr int kScreenshotWidth = int(game::kDesignWidth);
constexpr int kScreenshotHeight = int(game::kDesignHeight);
// Trace text held back before it goes to the stream within one script command.
constexpr size_t kPendingBytes = 64 * 1024;

}  // namespace

struct Simulator::Impl : host::TraceSink {
    engine::HeadlessBackend backend;  // outlives the session, which installs it
    host::Session session;
    bool keepTrace = true;
    std::vector<std::string> lines;
    std::ostream* stream = nullptr;
    std::function<void(const engine::Record&)> observer;
    host::TraceWriter writer;
    host::TraceBuffer pending;  // lines not yet handed to the stream, each with its newline

    void record(const engine::Record& r, uint64_t frame) override {
        const size_t start = pending.size();
        if (!writer.appendKept(r, frame, pending)) pending.appendLine(writer.line(r, frame));
        kept(start);
        if (observer) observer(r);
    }
    void touch(const char* type, float x, float y, uint64_t frame) override {
        if (observer) return TraceSink::touch(type, x, y, frame);  // the observer is shown the record
        const size_t start = pending.size();
        pending.appendLine(writer.touchLine(type, x, y, frame));
        kept(start);
    }
    void dump(const std::string& line) override {
        const size_t start = pending.size();
        pending.appendLine(line);
        kept(start);
    }

    // The line that begins at `start` of the pending text, kept when asked for. Without a stream the
    // pending text has nowhere to go; a long command (frames 1000000) hands it on in pieces.
    void kept(size_t start) {
        if (keepTrace) lines.emplace_back(pending.view().substr(start, pending.size() - start - 1));
        if (!stream)
            pending.clear();
        else if (pending.size() >= kPendingBytes)
            write();
    }

    void write() {
        stream->write(pending.data(), std::streamsize(pending.size()));
        pending.clear();
    }
    // A trace that cannot be written ends the run at the write that failed, not at the script's end.
    bool streamFailed() const { return stream && !*stream; }

    // Lines go to the stream at the end of every script command, not one by one: a reader following the
    // trace sees each command's records whole, and a long run does not pay a write for every record.
    void flush() {
        if (!stream) return;
        write();
        stream->flush();
    }

    // Plays a script; the trace is flushed after each of its lines.
    int play(host::ScriptPlayer& player, std::string& error) {
        using Kind = host::ScriptPlayer::Step::Kind;
        while (!session.ended()) {
            const host::ScriptPlayer::Step s = player.next();
            if (s.kind == Kind::End) break;
            if (s.kind == Kind::Frame) {
                session.frame();
            } else if (session.apply(*s.command, error) != 0) {
                flush();
                return error.find(kNoRenderingBackend) != std::string::npos ? 2 : 1;
            }
            if (s.endsLine) flush();
            if (streamFailed()) {
                error = "the trace cannot be written";
                return 1;
            }
        }
        return 0;
    }

    int playOne(const host::ScriptCommand& c) {
        std::string error;
        host::ScriptPlayer player(std::span<const host::ScriptCommand>(&c, 1));
        return play(player, error);
    }
};

Simulator::Simulator(const SimOptions& options) : impl_(std::make_unique<Impl>()) {
    game::GameConfig config;
    std::string error;
    if (!host::loadConfig(options.configPath, config, error)) throw std::runtime_error(error);
    host::LaunchOptions launch;
    launch.assets = options.assets;
    launch.seed = options.seed;
    launch.ads.initDelay = options.adInitDelay;
    launch.ads.loadDelay = options.adLoadDelay;
    launch.ads.failLoads = options.adFail;
    launch.ads.initNever = options.adInitNever;
    launch.ads.interstitialClosesAtOnce = true;
    launch.particles = options.particles;
    // Decoding the images again costs most of a test's time.
    launch.keepDecodedImages = true;
    // Embedded images decoded to their pixels only when pictures are taken.
    impl_->backend.setPixelDecoder(pixelDecoder());
    launch.backend = &impl_->backend;
    impl_->session.setSink(impl_.get());
    impl_->session.setScreenshotWriter([](const std::string& path, std::string& why) {
        engine::DrawList list;
        engine::Director::get().buildDrawList(list);
        return writeScreenshot(list, kScreenshotWidth, kScreenshotHeight, path, why);
    });
    impl_->session.launch(launch, config);
}

Simulator::~Simulator() {
    engine::Director::get().reset();  // the screens go while the recorder still listens
    impl_->flush();
    impl_->session.setSink(nullptr);
}

void Simulator::relaunch() { impl_->session.relaunch(); }

void Simulator::setTraceStream(std::ostream* out) {
    impl_->flush();
    impl_->stream = out;
}
const std::vector<std::string>& Simulator::traceLines() const { return impl_->lines; }
void Simulator::setKeepTrace(bool keep) { impl_->keepTrace = keep; }
void Simulator::setRecordObserver(std::function<void(const engine::Record&)> observer) {
    impl_->observer = std::move(observer);
}

void Simulator::down(float x, float y) {
    if (ended()) return;
    if (touchDown()) throw std::logic_error("down while a touch is down");
    impl_->session.down(x, y);
}

void Simulator::move(float x, float y) {
    if (ended()) return;
    if (!touchDown()) throw std::logic_error("move with no touch down");
    impl_->session.move(x, y);
}

void Simulator::up(float x, float y) {
    if (ended()) return;
    if (!touchDown()) throw std::logic_error("up with no touch down");
    impl_->session.up(x, y);
}

void Simulator::tap(float x, float y) {
    if (!ended() && touchDown()) throw std::logic_error("down while a touch is down");
    host::ScriptCommand c;
    c.kind = host::ScriptCommand::Kind::Tap;
    c.num[0] = x;
    c.num[1] = y;
    impl_->playOne(c);
}

void Simulator::drag(float x1, float y1, float x2, float y2, int n) {
    if (n < 1) throw std::invalid_argument("drag needs at least one step");
    if (!ended() && touchDown()) throw std::logic_error("down while a touch is down");
    host::ScriptCommand c;
    c.kind = host::ScriptCommand::Kind::Drag;
    c.num[0] = x1;
    c.num[1] = y1;
    c.num[2] = x2;
    c.num[3] = y2;
    c.num[4] = n;
    impl_->playOne(c);
}

void Simulator::frames(int n) {
    for (int i = 0; i < n && !ended(); ++i) impl_->session.frame();
}

void Simulator::wait(double seconds) { frames(int(std::llround(seconds * host::kFramesPerSecond))); }

void Simulator::key(const std::string& name) {
    engine::KeyCode code;
    if (!host::keyCodeOf(name, code))
        throw std::invalid_argument("unknown key \"" + name + "\" (back, menu or enter)");
    impl_->session.key(name);
}

void Simulator::background() { impl_->session.background(); }
void Simulator::foreground() { impl_->session.foreground(); }
bool Simulator::set(const std::string& name, int64_t value) { return impl_->session.set(name, value); }
std::string Simulator::dump() { return impl_->session.dump(); }

bool Simulator::screenshot(const std::string& path, std::string& error) {
    return impl_->session.screenshot(path, error);
}

bool Simulator::drawFrame(std::string& error) {
    engine::DrawList list;
    engine::Director::get().buildDrawList(list);
    return drawOffscreen(list, kScreenshotWidth, kScreenshotHeight, error);
}

int Simulator::runCommand(const ScriptCommand& c, std::string& error) {
    host::ScriptPlayer player(std::span<const host::ScriptCommand>(&c, 1));
    return impl_->play(player, error);
}

int Simulator::run(const std::vector<ScriptCommand>& script, std::string& error) {
    host::ScriptPlayer player{std::span<const host::ScriptCommand>(script)};
    const int status = impl_->play(player, error);
    impl_->flush();
    return status;
}

bool Simulator::ended() const { return impl_->session.ended(); }
bool Simulator::touchDown() const { return impl_->session.touchDown(); }
uint64_t Simulator::frame() const { return impl_->session.frameCount(); }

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
