// Public particle-editor files load and run cleanly; a malformed or missing file is reported and inert.
#include <filesystem>

#include "engine/draw_list.h"
#include "particle_fixture.h"

using namespace particletest;
using engine::BlendMode;
using engine::ParticleSystem;

namespace {

// Particle-editor files kept in the repository, which also seed the property-list fuzzer.
std::filesystem::path samplesFolder() {
    return std::filesystem::path(BELLADORA_SOURCE_DIR) / "fuzz" / "corpus" / "plist";
}

}  // namespace

TEST_F(ParticleTest, PublicSampleFilesLoadAndRun) {
    struct Case {
        const char* file;
        int emitterType, maxParticles;
        BlendMode blend;
        int textureSize;            // the embedded image, or the default dot
        size_t minAfter, maxAfter;  // live particles after 3 s at 60 frames a second
        bool finished;
    } cases[] = {
        {"debian.plist", 0, 500, BlendMode::Additive, 32, 148, 152, false},  // 50 a second, living 10 s
        {"Upsidedown.plist", 0, 206, BlendMode::Premultiplied, 64, 20, 206, false},
        {"vanishingPoint.plist", 1, 317, BlendMode::Premultiplied, 64, 150, 317, false},  // a TIFF image
        {"magic.plist", 1, 175, BlendMode::Additive, 32, 0, 0, true},  // a 0.1 s burst, no image
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::filesystem::copy_file(samplesFolder() / c.file, dir / c.file);
        auto ps = ParticleSystem::create(c.file);
        ASSERT_TRUE(ps->loaded());
        EXPECT_EQ(ps->config().emitterType, c.emitterType);
        EXPECT_EQ(ps->config().maxParticles, c.maxParticles);
        EXPECT_EQ(ps->blendMode(), c.blend);
        ASSERT_NE(ps->texture(), nullptr);
        EXPECT_FALSE(ps->texture()->placeholder);
        EXPECT_EQ(ps->texture()->width, c.textureSize);
        EXPECT_EQ(ps->texture()->height, c.textureSize);
        EXPECT_EQ(ps->texture()->rgba.size(), size_t(c.textureSize) * c.textureSize * 4);
        run(*ps, 0.1);
        EXPECT_GT(ps->particles().size(), 0u);
        run(*ps, 2.9);
        EXPECT_GE(ps->particles().size(), c.minAfter);
        EXPECT_LE(ps->particles().size(), c.maxAfter);
        EXPECT_EQ(ps->isFinished(), c.finished);
        for (const engine::Particle& p : ps->particles()) {
            ASSERT_TRUE(std::isfinite(p.pos.x) && std::isfinite(p.pos.y));
            ASSERT_GE(p.size, 0.0f);
        }
        // A view wide enough that no particle is clipped or left out: one quad each.
        engine::DrawList list;
        list.viewWidth = list.viewHeight = 1e5f;
        engine::appendParticleQuads(*ps, engine::Affine{1, 0, 0, 1, 5e4f, 5e4f}, 1.0f, list);
        EXPECT_EQ(list.quads.size(), ps->particles().size());
    }
    // magic.plist names its image with an empty name and embeds none: that name is refused, once, and the
    // default dot drawn; the other files load without a word.
    ASSERT_EQ(logs.errors().size(), 1u);
    EXPECT_NE(logs.errors()[0].find("refused particle image \"\" in \"magic.plist\""), std::string::npos)
        << logs.errors()[0];
}

TEST_F(ParticleTest, TheEmbeddedTiffKeepsItsPixels) {
    std::filesystem::copy_file(samplesFolder() / "vanishingPoint.plist", dir / "vanishingPoint.plist");
    auto ps = ParticleSystem::create("vanishingPoint.plist");
    const auto& rgba = ps->texture()->rgba;
    ASSERT_EQ(rgba.size(), 64u * 64u * 4u);
    // A soft round sprite: clear in the corner, solid in the middle.
    EXPECT_EQ(rgba[3], 0);
    EXPECT_GT(rgba[(32 * 64 + 32) * 4 + 3], 200);
}

TEST_F(ParticleTest, AMalformedOrMissingFileIsReportedByNameAndEmitsNothing) {
    struct Case {
        const char* file;
        const char* content;  // null: no file at all
    } cases[] = {
        {"broken.plist", "<?xml version=\"1.0\"?><plist><dict><key>maxParticles</key><real>5"},
        {"nodict.plist", "<?xml version=\"1.0\"?><plist><array/></plist>"},
        {"absent.plist", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        logs.lines.clear();
        if (c.content) writeFile(dir / c.file, c.content);
        auto ps = ParticleSystem::create(c.file);
        EXPECT_FALSE(ps->loaded());
        const auto errors = logs.errors();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(c.file), std::string::npos) << errors[0];
        run(*ps, 1);
        EXPECT_TRUE(ps->particles().empty());
        EXPECT_TRUE(ps->isFinished());
        engine::DrawList list;
        engine::appendParticleQuads(*ps, engine::Affine{}, 1.0f, list);
        EXPECT_TRUE(list.quads.empty());
    }
}
