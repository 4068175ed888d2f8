// A clean director over a temporary asset folder, a property-list writer and a recorder that keeps logs.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/backends/headless/headless_backend.h"
#include "engine/backends/sdl/sdl_backend.h"
#include "engine/director.h"
#include "engine/particles.h"
#include "engine/recorder.h"
#include "engine/runtime.h"

namespace particletest {

// Set as the engine's recorder by the fixture, so tests can check what was reported and how often.
class LogRecorder : public engine::Recorder {
public:
    void record(const engine::Record& r) override {
        if (r.kind != "log") return;
        // A field that is missing or not a string reads as empty, so a record without a priority
        // is kept but never counts as an error.
        auto text = [&](const char* key) {
            const engine::RecordValue* v = r.find(key);
            return v && std::holds_alternative<std::string>(*v) ? std::get<std::string>(*v) : std::string();
        };
        lines.push_back({text("priority"), text("text")});
    }
    std::vector<std::string> errors() const {
        std::vector<std::string> out;
        for (auto& l : lines)
            if (l.priority == "error") out.push_back(l.text);
        return out;
    }
    struct Line {
        std::string priority, text;
    };
    // In the order logged and never cleared; each test starts with an empty list because
    // GoogleTest builds a new fixture for it.
    std::vector<Line> lines;
};

// A property list built key by key; numbers are written as <real>, as the editors do.
class Plist {
public:
    // A small endless gravity emitter: 100 white particles of size 10 a second, each living 1 s.
    static Plist basic() {
        Plist p;
        p.num("emitterType", 0).num("maxParticles", 100).num("duration", -1).num("particleLifespan", 1);
        for (const char* c : {"Red", "Green", "Blue", "Alpha"}) {
            p.num(std::string("startColor") + c, 1);
            p.num(std::string("finishColor") + c, 1);
        }
        // A finish size of -1 means the particle keeps the size it started with.
        p.num("startParticleSize", 10).num("finishParticleSize", -1);
        p.num("blendFuncSource", 770).num("blendFuncDestination", 771);
        return p;
    }
    // An effect that sends out exactly one particle on a first frame of kSingleFrame seconds: 100 a
    // second, for that one frame only.
    static constexpr float kSingleFrame = 0.015f;
    // The pool grows with the lifespan so that the rate stays 100 a second: 100 * 0.015 = 1.5, one
    // whole particle. The first advance must be kSingleFrame, since 0.02 s would already cover
    // two. The lifespan must be above 0, as 0 sends the whole pool at once.
    static Plist single(double lifespan) {
        return basic()
            .num("maxParticles", 100 * lifespan)
            .num("particleLifespan", lifespan)
            .num("duration", 0);
    }
    // Setting a key again replaces its value, which is how tests override what basic() and
    // single() chose.
    Plist& num(const std::string& key, double v) {
        values_[key] = "<real>" + formatNumber(v) + "</real>";
        return *this;
    }
    // The text goes into the XML as it is, so it must not hold characters that need escaping.
    Plist& text(const std::string& key, const std::string& v) {
        values_[key] = "<string>" + v + "</string>";
        return *this;
    }
    Plist& erase(const std::string& key) {
        values_.erase(key);
        return *this;
    }
    // The map keeps its keys sorted and single, so equal settings give identical bytes whatever
    // order they were set in.
    std::string xml() const {
        std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
        for (auto& [k, v] : values_) s += "\t<key>" + k + "</key>\n\t" + v + "\n";
        return s + "</dict>\n</plist>\n";
    }

private:
    static std::string formatNumber(double v) {
        char buf[64];
        // Nine significant digits are enough to bring any float back exactly.
        std::snprintf(buf, sizeof buf, "%.9g", v);
        return buf;
    }
    std::map<std::string, std::string> values_;
};

inline void writeFile(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    // Replaces an existing file. The temporary stream closes at the end of the statement, so the
    // bytes are written out before a caller reads the file.
    std::ofstream(path, std::ios::binary) << bytes;
}

class ParticleTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name keep tests that run side by side out of each other's folders.
        dir = std::filesystem::temp_directory_path() /
              ("belladora-particles-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        engine::Director& d = engine::Director::get();
        d.reset();
        d.setSeed(1);
        d.setAssetRoot(dir.string());
        // Embedded images decoded to their pixels, as in the player and in pictures.
        backend.setPixelDecoder(&engine::sdl::decodeImageBytes);
        d.setBackend(&backend);
        engine::setRecorder(&logs);
    }
    // The director and the recorder hook were given pointers to members of this fixture, so both
    // are detached before those members are destroyed.
    void TearDown() override {
        engine::Director::get().setBackend(nullptr);
        engine::Director::get().reset();
        engine::setRecorder(nullptr);
        std::filesystem::remove_all(dir);
    }
    // Calls with the default name rewrite one file, so a later effect replaces the earlier one's
    // property list on disk.
    std::unique_ptr<engine::ParticleSystem> effect(const Plist& plist, const std::string& name = "fx.plist") {
        writeFile(dir / name, plist.xml());
        return engine::ParticleSystem::create(name);
    }
    // Rounds to whole frames and steps them one by one: 0.45 s at 60 frames a second is 27 steps.
    // Less than half a frame advances nothing.
    static void run(engine::ParticleSystem& ps, double seconds, double fps = 60) {
        const int n = int(std::lround(seconds * fps));
        for (int i = 0; i < n; ++i) ps.advance(float(1.0 / fps));
    }
    std::filesystem::path dir;
    engine::HeadlessBackend backend;
    LogRecorder logs;
};

}  // namespace particletest
