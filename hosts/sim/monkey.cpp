// The monkey: random taps, drags, long presses, keys, lifecycle changes and waits, with invariant checks.
#include "hosts/sim/monkey.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/director.h"
#include "game/app/process_state.h"
#include "game/common/design_frame.h"
#include "game/common/look_registry.h"
#include "game/screens/scenes.h"
#include "game/screens/state_ranges.h"
#include "host/dump.h"

namespace sim {

namespace {

// splitmix64: the same numbers on every platform and library, unlike the standard distributions.
class Random {
public:
    // The simulator gets the same seed, but the constant makes this generator start from a
    // different state. Equal seeds still give equal sequences.
    explicit Random(uint64_t seed) : state_(seed ^ 0x6d6f6e6b6579ull) {}
    uint64_t next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // 0 <= result < n
    uint64_t below(uint64_t n) { return n ? next() % n : 0; }
    // Both ends are included: range(1, 40) adds below(40), which is 0..39, to 1. It expects hi >=
    // lo.
    int range(int lo, int hi) { return lo + int(below(uint64_t(hi - lo + 1))); }  // lo..hi
    // Keeps the top 53 bits, as many as a double holds exactly, and scales by 2^-53, so the result
    // can be 0 but never reaches 1.
    double unit() { return double(next() >> 11) * (1.0 / 9007199254740992.0); }   // [0, 1)
    // Uses up one number whatever p is, so changing a probability leaves the position in the
    // sequence alone, but adding or removing a call shifts each later choice.
    bool chance(double p) { return unit() < p; }

private:
    uint64_t state_;
};

bool isGameScreen(const std::string& screenClass) {
    for (const game::ScreenEntry& s : game::gameScreens())
        if (screenClass == s.screenClass) return true;
    return false;
}

// Handles bool, int64_t and double; std::get throws if the value holds anything else.
std::string describeValue(const engine::StateValue& v) {
    if (auto* b = std::get_if<bool>(&v)) return *b ? "true" : "false";
    if (auto* i = std::get_if<int64_t>(&v)) return std::to_string(*i);
    return host::formatNumber(std::get<double>(v));
}

// Appends one text per broken rule. A value with no range rule is only checked for being finite.
void checkState(const engine::StateList& state, std::vector<std::string>& out) {
    // Both tables are built on the first call and kept for the whole process, since this runs
    // after each input.
    static const std::vector<game::StateRange> kStateRanges = game::stateRanges();
    static const std::vector<int64_t> kActiveTools = game::spaToolNumbers();
    for (auto& [name, value] : state) {
        if (const double* d = std::get_if<double>(&value); d && !std::isfinite(*d))
            out.push_back("state " + name + " is not finite");
        const int64_t* i = std::get_if<int64_t>(&value);
        // The tool numbers are checked as a set instead of a range, so a gap between two listed
        // numbers is also reported.
        if (name == "activeTool") {
            if (!i ||
                std::find(std::begin(kActiveTools), std::end(kActiveTools), *i) == std::end(kActiveTools))
                out.push_back("state activeTool is " + describeValue(value));
            continue;
        }
        // There is no break after a match: several rules with the same name all apply. A bool or
        // double under a ruled name counts as broken, because i is null for it.
        for (auto& rule : kStateRanges) {
            if (name != rule.name) continue;
            if (!i || *i < rule.lo || *i > rule.hi)
                out.push_back("state " + name + " is " + describeValue(value) + ", outside " +
                              std::to_string(rule.lo) + ".." + std::to_string(rule.hi));
        }
    }
}

void checkNodes(const engine::Node& layer, const std::string& screen, std::vector<std::string>& out) {
    host::forEachNodeUnder(layer, [&](const engine::Node& n, const engine::Affine&, int index, int) {
        const bool finite = std::isfinite(n.position().x) && std::isfinite(n.position().y) &&
                            std::isfinite(n.scaleX()) && std::isfinite(n.scaleY()) &&
                            std::isfinite(n.rotation());
        if (!finite)
            out.push_back(screen + " node " + std::to_string(index) + " \"" + n.name() +
                          "\" has a position, scale or rotation that is not finite");
        // Both ends are allowed: 0 and 255 pass, 256 is reported.
        if (n.opacity() < 0 || n.opacity() > 255)
            out.push_back(screen + " node \"" + n.name() + "\" has opacity " + std::to_string(n.opacity()));
    });
}

}  // namespace

bool expectedErrorLog(const std::string& tag, const std::string& text) {
    return tag == "Showing Next Button" && text == "DONE";
}

std::vector<std::string> checkInvariants(const Simulator& sim) {
    std::vector<std::string> out;
    const std::string screen = sim.screenClass();
    if (!isGameScreen(screen)) out.push_back("running screen is \"" + screen + "\"");
    // The upper bound is inclusive: with items at 5, the values 0 to 5 pass and 6 is reported.
    for (auto& e : game::lookRegistry())
        if (*e.value < 0 || *e.value > e.items)
            out.push_back(std::string(e.name) + " is " + std::to_string(*e.value) + ", outside 0.." +
                          std::to_string(e.items));
    if (MUSIC != 0 && MUSIC != 1) out.push_back("MUSIC is " + std::to_string(MUSIC));
    checkState(sim.state(), out);
    engine::Director& d = engine::Director::get();
    // During a change of screens two scenes can exist at once, so the nodes of both are checked,
    // while the state above comes from the running one alone. Either pointer may be null.
    for (engine::Scene* s : {d.runningScene(), d.incomingScene()})
        if (s)
            if (engine::Layer* layer = s->layer()) checkNodes(*layer, s->screenClass(), out);
    return out;
}

namespace {

// Plays one run. run() owns the simulator and the loop, playOne() picks an input, and command()
// both executes and remembers it. Violations arrive two ways: from checkInvariants() after an
// input, and from observe() while a command is still running. An object is good for one run, since
// the counters and sets are not reset.
class Monkey {
public:
    Monkey(const MonkeyOptions& options) : options_(options), random_(options.sim.seed) {}

    MonkeyReport run() {
        // Must come before the simulator is built, because its constructor already launches the
        // game, which would otherwise start from what an earlier run in this process left behind.
        game::resetProcessState();
        Simulator sim(options_.sim);
        sim_ = &sim;
        // Stops further lines from being kept, so a long run does not fill memory. The launch
        // lines kept so far stay readable, and the trace copy and launchErrors() below both need
        // them.
        sim.setKeepTrace(false);
        // The launch ran without a stream, so its lines are copied by hand first. Attaching the
        // stream afterwards keeps the trace in order and without repeats.
        if (options_.trace) {
            for (auto& line : sim.traceLines()) *options_.trace << line << '\n';
            sim.setTraceStream(options_.trace);
        }
        sim.setRecordObserver([this](const engine::Record& r) { observe(r); });
        launchErrors(sim);
        report_.launches = 1;
        report_.screens.insert(sim.screenClass());
        replay_.clear();

        for (input_ = 1; input_ <= options_.inputs; ++input_) {
            if (options_.trace && !*options_.trace) break;  // the trace cannot be written: stop now
            playOne();
            for (auto& what : checkInvariants(sim)) violation(what);
            // With drawEvery at 50, frames are drawn after inputs 50, 100, 150 and so on. The test
            // for > 0 also guards the modulo against zero.
            if (options_.drawEvery > 0 && input_ % options_.drawEvery == 0) {
                std::string why;
                if (!sim.drawFrame(why)) violation("cannot draw the frame: " + why);
                ++report_.framesDrawn;
            }
            if (sim.ended()) {
                sim.relaunch();
                ++report_.launches;
                // Without this, playOne() would go on waiting for a return to the foreground in a
                // game that has just been started.
                background_ = false;
                // Until a violation is found, the script holds only commands since the latest
                // launch. Afterwards the list must not be cleared, because replayCut_ counts
                // entries from its start.
                if (firstViolation_ == 0) replay_.clear();
                report_.screens.insert(sim.screenClass());
            }
        }
        report_.inputs = options_.inputs;
        report_.frames = sim.frame();
        // Detached before sim is destroyed: its destructor tears down the screens while records
        // are still sent, and those would otherwise reach observe() and the trace. Taking the
        // stream away first flushes what is pending.
        sim.setRecordObserver(nullptr);
        sim.setTraceStream(nullptr);
        sim_ = nullptr;
        if (firstViolation_ && !options_.replayPath.empty()) writeReplay();
        return report_;
    }

private:
    // The first launch ran before the observer was listening; its error lines count as input 0.
    void launchErrors(const Simulator& sim) {
        input_ = 0;
        for (auto& line : sim.traceLines()) {
            // With exceptions turned off, a line that does not parse gives a discarded value,
            // which is no object and is skipped.
            auto j = nlohmann::json::parse(line, nullptr, false);
            if (j.is_object() && j.value("kind", "") == "log" && j.value("priority", "") == "error" &&
                !expectedErrorLog(j.value("tag", ""), j.value("text", "")))
                violation("error log line, tag \"" + j.value("tag", "") + "\": " + j.value("text", ""));
        }
    }

    void observe(const engine::Record& r) {
        if (r.kind == "running") {
            // Counts each start of a running screen, even of the same class again, so that
            // target() forgets which nodes it has aimed at.
            ++screenGeneration_;
            if (auto* c = r.find("class"); c && std::holds_alternative<std::string>(*c))
                report_.screens.insert(std::get<std::string>(*c));
        } else if (r.kind == "log") {
            // A missing or non-string field reads as empty, so a log record without a priority is
            // not taken for an error.
            auto text = [&](const char* key) {
                const engine::RecordValue* v = r.find(key);
                return v && std::holds_alternative<std::string>(*v) ? std::get<std::string>(*v)
                                                                    : std::string();
            };
            if (text("priority") == "error" && !expectedErrorLog(text("tag"), text("text")))
                violation("error log line, tag \"" + text("tag") + "\": " + text("text"));
        }
    }

    void violation(const std::string& what) {
        // Repeats are recognized by their exact text. A node stuck at opacity 300 is listed once,
        // but a later opacity of 301 is a new entry.
        if (!seen_.insert(what).second) return;
        report_.violations.push_back({input_, what});
        if (!firstViolation_) {
            firstViolation_ = input_;
            // command() stores its text before running it, so a violation raised in the middle of
            // a command still has that command inside the cut.
            replayCut_ = replay_.size();
            replayWhat_ = what;
        }
    }

    // One command of a script: run it exactly as the script runner would and remember its text.
    void command(ScriptCommand c, const std::string& text) {
        c.line = int(replay_.size()) + 1;
        replay_.push_back(text);
        std::string error;
        sim_->runCommand(c, error);
    }

    static std::string num(double v) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.1f", v);
        return buf;
    }

    // A design point to a tenth of a unit, so that the replay's text reads back to the very same number.
    static double tenth(double v) { return std::round(v * 10.0) / 10.0; }
    // Scripts and touches use design units while node boxes use view units; target() converts
    // between the two.
    static constexpr double kDesignW = game::kDesignWidth, kDesignH = game::kDesignHeight;
    static constexpr double kViewW = engine::kViewWidth, kViewH = engine::kViewHeight;

    struct Point {
        double x, y;
    };

    Point anywhere() {
        // Far beyond the frame's edges (within what a script takes): no screen may mind a stray finger.
        if (options_.farTouches && random_.chance(0.1))
            return {tenth(-20000 + random_.unit() * (40000 + kDesignW)),
                    tenth(-20000 + random_.unit() * (40000 + kDesignH))};
        // The point may lie up to 40 units outside each edge. Braces evaluate left to right, so x
        // is drawn before y on every compiler.
        return {tenth(-40 + random_.unit() * (80 + kDesignW)), tenth(-40 + random_.unit() * (80 + kDesignH))};
    }

    // Most of the time a point inside a visible node's box on the screen, otherwise anywhere. Nodes not yet
    // aimed at on this screen come first most of the time, so that a stage gets explored before a stray
    // back key or home item leaves it.
    Point target() {
        if (random_.chance(0.2)) return anywhere();
        engine::Layer* layer = sim_->screen();
        if (!layer) return anywhere();
        if (aimedGeneration_ != screenGeneration_) {
            aimed_.clear();
            aimedGeneration_ = screenGeneration_;
        }
        struct Candidate {
            int index;
            engine::Rect box;
        };
        std::vector<Candidate> all, fresh;
        // Indexed by node index, so an entry has to be pushed for hidden nodes too, before the
        // early return. If node 3 is hidden, its child 4 reads shown[3] and is hidden as well,
        // whatever its own flag says.
        std::vector<char> shown;
        host::forEachNodeUnder(
            *layer, [&](const engine::Node& n, const engine::Affine& toLayer, int index, int parentIndex) {
                const bool visible = n.isVisible() && (parentIndex < 0 || shown[size_t(parentIndex)]);
                shown.push_back(visible);
                if (!visible) return;
                const engine::Rect b = host::boxInLayer(n, toLayer, *layer);
                // Clipped to the view, so that a point picked in a node hanging over the edge
                // falls on its visible part.
                const float x0 = std::max(b.minX(), 0.0f), x1 = std::min(b.maxX(), engine::kViewWidth);
                const float y0 = std::max(b.minY(), 0.0f), y1 = std::min(b.maxY(), engine::kViewHeight);
                // Backgrounds that fill most of the view would soak up most aimed touches; touches that land
                // on them anyway come from the share aimed anywhere.
                const bool backdrop = (x1 - x0) * (y1 - y0) > 0.6f * engine::kViewWidth * engine::kViewHeight;
                // Nodes without an area (menus, effect emitters) are nothing to aim at.
                if (!(x0 < x1 && y0 < y1) || !std::isfinite(x0) || !std::isfinite(y0) || backdrop) return;
                all.push_back({index, engine::Rect(x0, y0, x1 - x0, y1 - y0)});
                if (!aimed_.count(index)) fresh.push_back(all.back());
            });
        if (all.empty()) return anywhere();
        // Nodes not yet aimed at are preferred 85% of the time. Once none are left, no random
        // number is spent on the question.
        const std::vector<Candidate>& pool = !fresh.empty() && random_.chance(0.85) ? fresh : all;
        const Candidate& c = pool[random_.below(pool.size())];
        aimed_.insert(c.index);
        const double vx = c.box.minX() + random_.unit() * c.box.size.width;
        const double vy = c.box.minY() + random_.unit() * c.box.size.height;
        return {tenth(vx * kDesignW / kViewW), tenth(vy * kDesignH / kViewH)};
    }

    ScriptCommand make(ScriptCommand::Kind kind, std::initializer_list<double> nums = {},
                       std::string text = {}) {
        ScriptCommand c;
        c.kind = kind;
        int i = 0;
        // The list must fit into num; the longest one used here is the drag's five values.
        for (double v : nums) c.num[i++] = v;
        c.text = std::move(text);
        return c;
    }

    void frames(int n) {
        command(make(ScriptCommand::Kind::Frames, {double(n)}), "frames " + std::to_string(n));
    }

    void playOne() {
        using Kind = ScriptCommand::Kind;
        // In the background the only inputs are a return (40%) or a wait of 1 to 240 frames, at
        // most four seconds.
        if (background_) {
            if (random_.chance(0.4)) {
                command(make(Kind::Foreground), "foreground");
                background_ = false;
            } else {
                frames(random_.range(1, 240));
            }
            return;
        }
        // The limits are cumulative: 38% taps, 20% drags, 8% long presses, 3% back, 2% menu, 3%
        // background, 20% short waits and 6% long ones. A roll of 60 is past 58 but under 66, so
        // it is a long press.
        const uint64_t roll = random_.below(100);
        if (roll < 38) {
            const Point p = target();
            command(make(Kind::Tap, {p.x, p.y}), "tap " + num(p.x) + " " + num(p.y));
        } else if (roll < 58) {
            const Point a = target();
            const Point b = random_.chance(0.6) ? target() : anywhere();
            const int steps = random_.range(1, 30);
            command(make(Kind::Drag, {a.x, a.y, b.x, b.y, double(steps)}),
                    "drag " + num(a.x) + " " + num(a.y) + " " + num(b.x) + " " + num(b.y) + " " +
                        std::to_string(steps));
        } else if (roll < 66) {
            // One input made of four commands. The finger is held for 20 to 150 frames, a third of
            // a second to 2.5 seconds, and lifted where it went down. If the game ends on the way,
            // the remaining commands do nothing.
            const Point p = target();
            command(make(Kind::Down, {p.x, p.y}), "down " + num(p.x) + " " + num(p.y));
            frames(random_.range(20, 150));
            command(make(Kind::Up, {p.x, p.y}), "up " + num(p.x) + " " + num(p.y));
            frames(1);
        } else if (roll < 69) {
            command(make(Kind::Key, {}, "back"), "key back");
        } else if (roll < 71) {
            command(make(Kind::Key, {}, "menu"), "key menu");
        } else if (roll < 74) {
            command(make(Kind::Background), "background");
            background_ = true;
        } else if (roll < 94) {
            frames(random_.range(1, 40));
        } else {
            frames(random_.range(60, 420));
        }
    }

    void writeReplay() {
        std::ofstream file;
        if (!options_.replayFile) file.open(options_.replayPath, std::ios::binary | std::ios::trunc);
        if (options_.replayFile) options_.replayFile->rewind();
        std::ostream& out = options_.replayFile ? options_.replayFile->stream() : file;
        out << "# belladora-sim monkey replay: seed " << options_.sim.seed << ", first violation after input "
            << firstViolation_ << "\n# " << replayWhat_ << "\n";
        // Commands played after the first violation are left out.
        for (size_t i = 0; i < replayCut_ && i < replay_.size(); ++i) out << replay_[i] << '\n';
        // Flushed before the test below, since a write error may only show once buffered text is
        // handed on.
        out.flush();
        if (!out)
            report_.replayError = options_.replayFile
                                      ? options_.replayFile->failure()
                                      : "cannot write the replay script " + options_.replayPath;
        else
            report_.replayWritten = options_.replayPath;
    }

    MonkeyOptions options_;
    Random random_;
    // Points to a local of run() and is valid only while the loop there is playing.
    Simulator* sim_ = nullptr;
    MonkeyReport report_;
    long long input_ = 0;
    bool background_ = false;
    // When the two differ, aimed_ belongs to an earlier screen and is cleared at the next aimed
    // touch.
    uint64_t screenGeneration_ = 0, aimedGeneration_ = 0;
    std::set<int> aimed_;  // nodes (by dump index) aimed at on the current screen
    std::vector<std::string> replay_;
    std::set<std::string> seen_;
    long long firstViolation_ = 0;
    size_t replayCut_ = 0;
    std::string replayWhat_;
};

}  // namespace

MonkeyReport runMonkey(const MonkeyOptions& options) { return Monkey(options).run(); }

std::string formatMonkeyReport(const MonkeyReport& report, const MonkeyOptions& options) {
    std::ostringstream o;
    o << "monkey: seed " << options.sim.seed << ", " << report.inputs << " inputs, " << report.frames
      << " frames, " << report.launches << " launches";
    // The drawing part appears only when drawing or particles were asked for.
    if (options.drawEvery > 0 || options.sim.particles)
        o << ", particles " << (options.sim.particles ? "on" : "off") << ", " << report.framesDrawn
          << " frames drawn";
    o << "\n";
    o << "screens visited (" << report.screens.size() << "):";
    for (auto& s : report.screens) o << ' ' << s;
    o << '\n';
    o << "violations: " << report.violations.size() << '\n';
    // Input 0 marks an error logged during the first launch.
    for (auto& v : report.violations)
        o << "  seed " << options.sim.seed << " input " << v.input << ": " << v.what << '\n';
    // A failed replay write is not mentioned in this text; the reason stays in report.replayError.
    if (!report.replayWritten.empty()) o << "replay script: " << report.replayWritten << '\n';
    return o.str();
}

}  // namespace sim
