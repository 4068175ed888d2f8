// A clean director with a folder of small test images and a recorder that keeps every record.
#pragma once

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/director.h"
#include "engine/recorder.h"

namespace enginetest {

// Puts the shared director into a known state for each test and lets the test step it by hand. The
// recorder keeps what the engine reports, so tests can look for log records afterwards, while the
// fixture supplies images of known sizes from a folder of its own.
class KeepingRecorder : public engine::Recorder {
public:
    void record(const engine::Record& r) override { records.push_back(r); }
    std::vector<engine::Record> ofKind(const std::string& kind) const {
        std::vector<engine::Record> out;
        for (auto& r : records)
            if (r.kind == kind) out.push_back(r);
        return out;
    }
    std::vector<engine::Record> records;
};

// Writes a solid w x h PNG.
inline void writePng(const std::filesystem::path& path, int w, int h, uint32_t rgba = 0xff0000ff) {
    // In this format red is the highest byte and alpha the lowest, so the default colour is opaque
    // red.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA8888);
    SDL_FillRect(s, nullptr, rgba);
    IMG_SavePNG(s, path.string().c_str());
    SDL_FreeSurface(s);
}

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("belladora-engine-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
        writePng(dir / "a.png", 100, 50);
        writePng(dir / "b.png", 40, 20);
        writePng(dir / "item.png", 20, 20);
        engine::Director& d = engine::Director::get();
        d.reset();
        // The director outlives a single test, and images cached under the same names would
        // otherwise be reused.
        d.textureCache().clear();
        d.setAssetRoot(dir.string());
        engine::setRecorder(&rec);
    }
    void TearDown() override {
        engine::Director::get().reset();
        // rec dies with the fixture, so the engine must let go of it first.
        engine::setRecorder(nullptr);
        std::filesystem::remove_all(dir);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine::Director::get().mainLoop(1.0f / 60.0f);
    }
    std::filesystem::path dir;
    KeepingRecorder rec;
};

}  // namespace enginetest
