// Every particle effect of the pack loads in the engine without complaint and has its texture in the pack.
#include "engine/particles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "assets_support.h"
#include "engine/director.h"
#include "engine/recorder.h"

namespace assets_test {
namespace {

namespace fs = std::filesystem;

// Loads each particle effect of the pack through the engine, advances it in steps of 1/60 s and
// checks its texture, its particles and whether it ends. PackParticles installs this class as the
// engine's recorder, so log messages raised on the way are gathered as text, and both tests finish
// by requiring that there were none. The fixture must set the asset root before
// ParticleSystem::create runs, because the effects are created by bare file name.
class LogCatcher : public engine::Recorder {
public:
    void record(const engine::Record& r) override {
        if (r.kind != "log") return;
        std::string line;
        // Only string fields go into the text. A log record without one still adds an empty line,
        // so it still fails the tests.
        for (auto& [k, v] : r.fields)
            if (auto* s = std::get_if<std::string>(&v)) line += k + "=" + *s + " ";
        lines.push_back(line);
    }
    std::vector<std::string> lines;
};

class PackParticles : public ::testing::Test {
protected:
    void SetUp() override {
        engine::setRecorder(&logs);
        engine::Director::get().setAssetRoot(kPackDir);
        // The Director outlives a single test, so the cache is emptied to make each test load its
        // textures again, with this test's recorder listening.
        engine::Director::get().textureCache().clear();
    }
    // The engine was given the address of a member of this fixture, so it must be let go before
    // the fixture is destroyed.
    void TearDown() override { engine::setRecorder(nullptr); }
    LogCatcher logs;
};

TEST_F(PackParticles, EveryEffectLoadsWithItsTextureAndEmits) {
    auto manifest = manifestByName();
    int effects = 0;
    for (auto& [file, line] : manifest) {
        if (line.kind != "particle") continue;
        ++effects;
        engine::ParticleConfig cfg;
        std::string error;
        // This reads the file directly by its full path to get at the configuration; create below
        // is given only the name and goes through the asset root.
        ASSERT_TRUE(engine::loadParticleConfig((fs::path(kPackDir) / file).string(), cfg, error))
            << file << ": " << error;
        ASSERT_FALSE(cfg.textureFileName.empty()) << file;
        EXPECT_TRUE(fs::is_regular_file(fs::path(kPackDir) / cfg.textureFileName))
            << file << " names " << cfg.textureFileName;
        // The texture must be listed as an image as well as exist on disk, since a file left over
        // in the pack folder would satisfy the check above.
        auto it = manifest.find(cfg.textureFileName);
        EXPECT_TRUE(it != manifest.end() && it->second.kind == "image")
            << cfg.textureFileName << " (texture of " << file << ") is not an image of the manifest";
        EXPECT_GT(cfg.maxParticles, 0) << file;
        EXPECT_GT(cfg.particleLifespan, 0) << file;

        auto system = engine::ParticleSystem::create(file);
        ASSERT_TRUE(system->loaded()) << file;
        const engine::Texture* texture = system->texture();
        ASSERT_NE(texture, nullptr);
        EXPECT_FALSE(texture->placeholder) << file;
        EXPECT_EQ(texture->file, cfg.textureFileName) << file << " did not use its own texture";
        // 30 steps of 1/60 s make half a second.
        for (int i = 0; i < 30; ++i) system->advance(1.0f / 60);
        EXPECT_FALSE(system->particles().empty()) << file << " shows nothing in its first half second";
    }
    // The exact count keeps the loop from passing with nothing to check, and has to be changed
    // when the manifest gains or loses an effect.
    EXPECT_EQ(effects, 7);
    // front() is reached only when the check fails, and then there is at least one line.
    EXPECT_TRUE(logs.lines.empty()) << logs.lines.front();
}

// Background stars, shower water and steam run for as long as they are shown; the sparkles are bursts
// that end by themselves, because the game never removes them.
TEST_F(PackParticles, EndlessAndFiniteEffectsAsTheGameUsesThem) {
    struct Case {
        const char* file;
        bool endless;
    };
    for (Case c :
         {Case{"Back_Stars.plist", true}, Case{"water_Shower.plist", true}, Case{"Smoke.plist", true},
          Case{"Clean Stars.plist", false}, Case{"Hair_partical.plist", false},
          Case{"star_blue.plist", false}, Case{"star_earring.plist", false}}) {
        auto system = engine::ParticleSystem::create(c.file);
        ASSERT_TRUE(system->loaded()) << c.file;
        // 60 * 5 = 300 steps of 1/60 s make the five seconds within which a burst has to be over.
        for (int i = 0; i < 60 * 5; ++i) system->advance(1.0f / 60);
        if (c.endless) {
            // A duration of -1 marks an endless effect, while finite ones need a value above 0.
            // The state after five seconds is checked too, so the setting and the actual behaviour
            // must agree.
            EXPECT_EQ(system->config().duration, -1) << c.file;
            EXPECT_FALSE(system->isFinished()) << c.file;
            EXPECT_FALSE(system->particles().empty()) << c.file;
        } else {
            EXPECT_GT(system->config().duration, 0) << c.file;
            EXPECT_TRUE(system->isFinished()) << c.file << " is still running after 5 s";
        }
    }
    EXPECT_TRUE(logs.lines.empty()) << logs.lines.front();
}

}  // namespace
}  // namespace assets_test
