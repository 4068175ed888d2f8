// Particle images: a file beside the property list, an embedded PNG in gzip or zlib, and the default dot.
#include <SDL.h>
#include <SDL_image.h>
#include <zlib.h>

#include <fstream>
#include <iterator>

#include "embedded_image.h"
#include "particle_fixture.h"

using namespace particletest;
using engine::ParticleSystem;

namespace {

struct Pixel {
    uint8_t r, g, b, a;
};

// A 4 x 2 image, each pixel different, saved as PNG under `path`.
const Pixel kImage[8] = {{255, 0, 0, 255},    {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 0},
                         {200, 100, 50, 128}, {10, 20, 30, 40}, {0, 0, 0, 255},   {90, 180, 45, 200}};

void savePng(const std::filesystem::path& path) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 4, 2, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(s, nullptr);
    for (int i = 0; i < 8; ++i) {
        uint8_t* p = static_cast<uint8_t*>(s->pixels) + (i / 4) * s->pitch + (i % 4) * 4;
        p[0] = kImage[i].r;
        p[1] = kImage[i].g;
        p[2] = kImage[i].b;
        p[3] = kImage[i].a;
    }
    ASSERT_EQ(IMG_SavePNG(s, path.string().c_str()), 0) << SDL_GetError();
    SDL_FreeSurface(s);
}

std::string readBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace

class ParticleTextureTest : public ParticleTest {
protected:
    std::string pngBytes() {
        savePng(dir / "source.png");
        return readBytes(dir / "source.png");
    }
    // The default dot: a white 32 x 32 disc, clear in the corners, solid in the middle.
    static void expectDot(const engine::Texture* t) {
        ASSERT_NE(t, nullptr);
        EXPECT_FALSE(t->placeholder);
        ASSERT_EQ(t->width, 32);
        ASSERT_EQ(t->height, 32);
        ASSERT_EQ(t->rgba.size(), 32u * 32u * 4u);
        EXPECT_EQ(t->rgba[3], 0);
        EXPECT_EQ(t->rgba[(16 * 32 + 16) * 4 + 3], 255);
    }
};

TEST_F(ParticleTextureTest, EmbeddedPngInGzipOrZlibKeepsItsPixels) {
    const std::string png = pngBytes();
    for (bool gzip : {true, false}) {
        SCOPED_TRACE(gzip ? "gzip" : "zlib");
        const std::string name = gzip ? "gz.plist" : "z.plist";
        auto ps = effect(Plist::basic().text("textureImageData", toBase64(compress(png, gzip))), name);
        const engine::Texture* t = ps->texture();
        ASSERT_NE(t, nullptr);
        ASSERT_EQ(t->width, 4);
        ASSERT_EQ(t->height, 2);
        ASSERT_EQ(t->rgba.size(), 32u);
        for (int i = 0; i < 8; ++i) {
            EXPECT_EQ(t->rgba[i * 4 + 0], kImage[i].r) << i;
            EXPECT_EQ(t->rgba[i * 4 + 1], kImage[i].g) << i;
            EXPECT_EQ(t->rgba[i * 4 + 2], kImage[i].b) << i;
            EXPECT_EQ(t->rgba[i * 4 + 3], kImage[i].a) << i;
        }
    }
    EXPECT_TRUE(logs.errors().empty());
}

TEST_F(ParticleTextureTest, EffectsOfOneFileShareOneImageThatStaysValid) {
    const auto plist = Plist::basic().text("textureImageData", toBase64(compress(pngBytes(), true)));
    auto first = effect(plist);
    auto second = effect(plist);
    EXPECT_EQ(first->texture(), second->texture());
    EXPECT_EQ(first->texture()->width, 4);
    // A fresh cache (as a new launch in tests) gets the image back without complaints.
    engine::Director::get().textureCache().clear();
    auto third = effect(plist);
    EXPECT_EQ(third->texture()->width, 4);
    EXPECT_FALSE(third->texture()->placeholder);
    EXPECT_TRUE(logs.errors().empty());
}

TEST_F(ParticleTextureTest, PremultipliedEffectsKeepStraightPixelsForThePainter) {
    // The painter makes its own premultiplied copy: multiplying here as well would darken the edges twice.
    auto ps = effect(Plist::basic()
                         .num("blendFuncSource", 1)
                         .num("blendFuncDestination", 771)
                         .text("textureImageData", toBase64(compress(pngBytes(), true))));
    ASSERT_EQ(ps->blendMode(), engine::BlendMode::Premultiplied);
    const auto& rgba = ps->texture()->rgba;
    ASSERT_EQ(rgba.size(), 32u);
    EXPECT_EQ(rgba[4 * 4 + 0], 200);
    EXPECT_EQ(rgba[4 * 4 + 1], 100);
    EXPECT_EQ(rgba[4 * 4 + 2], 50);
    EXPECT_EQ(rgba[4 * 4 + 3], 128);
}

TEST_F(ParticleTextureTest, ABrokenEmbeddedImageIsReportedWithThePlistAndDrawsTheDot) {
    struct Case {
        const char* what;
        std::string data;
    } cases[] = {
        {"not base64", "%%%%"},
        {"not compressed", toBase64("plain bytes, not a zlib stream")},
        {"truncated gzip", toBase64(compress(std::string(2000, 'x'), true).substr(0, 20))},
        {"no image inside", toBase64(compress("GIF? no, just text", true))},
    };
    // Each broken image is reported once per process: fresh names keep repeated runs meaningful.
    static int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        logs.lines.clear();
        const std::string name = "broken" + std::to_string(n++) + ".plist";
        auto ps = effect(Plist::basic().text("textureImageData", c.data), name);
        ASSERT_TRUE(ps->loaded());
        expectDot(ps->texture());
        const auto errors = logs.errors();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(name), std::string::npos) << errors[0];
        ps->advance(0.1f);
        EXPECT_FALSE(ps->particles().empty());  // the effect still plays, with the dot
    }
}

TEST_F(ParticleTextureTest, AnImageFileBesideThePlistComesFirst) {
    std::filesystem::create_directories(dir / "fx");
    savePng(dir / "fx" / "dust.png");
    const auto plist = Plist::basic().text("textureFileName", "dust.png").text("textureImageData", "%%%%");
    auto ps = effect(plist, "fx/dust.plist");
    ASSERT_NE(ps->texture(), nullptr);
    EXPECT_EQ(ps->texture()->file, "fx/dust.png");
    EXPECT_EQ(ps->texture()->width, 4);
    EXPECT_TRUE(logs.errors().empty());  // the broken embedded copy is never looked at
}

// The signature checks let the formats editors embed through: a TIFF (and a PNG) from public sample files
// kept with the fuzzers' seeds.
TEST_F(ParticleTextureTest, EmbeddedTiffAndPngFromEditorsStillDecode) {
    const std::filesystem::path seeds =
        std::filesystem::path(BELLADORA_SOURCE_DIR) / "fuzz" / "corpus" / "plist";
    for (const char* name : {"vanishingPoint.plist", "Upsidedown.plist"}) {
        SCOPED_TRACE(name);
        std::filesystem::copy_file(seeds / name, dir / name);
        auto ps = engine::ParticleSystem::create(name);
        ASSERT_TRUE(ps->loaded());
        ASSERT_NE(ps->texture(), nullptr);
        EXPECT_EQ(ps->texture()->width, 64);
        EXPECT_EQ(ps->texture()->rgba.size(), 64u * 64u * 4u);
    }
    EXPECT_TRUE(logs.errors().empty());
}

// Names from the file never leave the asset folder, even where a real image waits outside it; with
// pixels embedded those are used instead, after the refusal is logged.
TEST_F(ParticleTextureTest, ANameLeavingTheAssetFolderIsRefusedAndNeverOpened) {
    const auto outside = dir.parent_path() / (dir.filename().string() + "-outside.png");
    savePng(outside);
    struct Case {
        std::string name;
        const char* why;
    } cases[] = {
        {"../" + outside.filename().string(), "a name leaving the asset folder"},
        {"fx/../../" + outside.filename().string(), "a name leaving the asset folder"},
        {outside.string(), "an absolute name"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        logs.lines.clear();
        const std::string plist = "leaving" + std::to_string(n++) + ".plist";
        auto ps = effect(Plist::basic().text("textureFileName", c.name), plist);
        expectDot(ps->texture());
        ASSERT_EQ(logs.errors().size(), 1u);
        EXPECT_NE(
            logs.errors()[0].find("refused particle image \"" + c.name + "\" in \"" + plist + "\": " + c.why),
            std::string::npos)
            << logs.errors()[0];
        EXPECT_EQ(engine::Director::get().textureCache().find(c.name), nullptr);

        logs.lines.clear();
        auto embedded = effect(Plist::basic()
                                   .text("textureFileName", c.name)
                                   .text("textureImageData", toBase64(compress(pngBytes(), true))),
                               "embedded-" + plist);
        EXPECT_EQ(embedded->texture()->width, 4);
        EXPECT_EQ(logs.errors().size(), 1u);
    }
    std::filesystem::remove(outside);
}

TEST_F(ParticleTextureTest, WithoutAnyImageTheEffectDrawsTheDot) {
    // A name that is not shipped and nothing embedded is a missing asset; an empty name with nothing
    // embedded names no file inside the asset folder and is refused. Both draw the default dot.
    static int run = 0;  // reported once per process: a fresh name on every run
    const std::string image = "gone" + std::to_string(run++) + ".png";
    auto missing = effect(Plist::basic().text("textureFileName", image), "missing.plist");
    expectDot(missing->texture());
    ASSERT_EQ(logs.errors().size(), 1u);
    EXPECT_NE(logs.errors()[0].find(image), std::string::npos);
    EXPECT_NE(logs.errors()[0].find("missing.plist"), std::string::npos);

    logs.lines.clear();
    const std::string plist = "none" + std::to_string(run) + ".plist";
    auto none = effect(Plist::basic().text("textureFileName", ""), plist);
    expectDot(none->texture());
    ASSERT_EQ(logs.errors().size(), 1u);
    EXPECT_NE(logs.errors()[0].find("refused particle image \"\" in \"" + plist + "\": an empty name"),
              std::string::npos)
        << logs.errors()[0];

    logs.lines.clear();
    auto unnamed = effect(Plist::basic(), "unnamed.plist");  // no key at all asks for the default
    expectDot(unnamed->texture());
    EXPECT_TRUE(logs.errors().empty());
}

namespace {

// The simulator without pictures decodes no pixel: an embedded image is checked and measured from its
// header, drawn from nothing, and a broken one is still broken.
TEST_F(ParticleTextureTest, WithoutADecoderEmbeddedImagesAreMeasuredNotDecoded) {
    backend.setPixelDecoder(nullptr);
    const std::string png = pngBytes();
    auto ps =
        effect(Plist::basic().text("textureImageData", toBase64(compress(png, true))), "measured.plist");
    ASSERT_NE(ps->texture(), nullptr);
    EXPECT_EQ(ps->texture()->width, 4);
    EXPECT_EQ(ps->texture()->height, 2);
    EXPECT_EQ(ps->texture()->rgba, std::vector<uint8_t>(32, 0));
    EXPECT_TRUE(logs.errors().empty());

    std::string damaged = png;
    damaged[damaged.size() / 2] = char(damaged[damaged.size() / 2] ^ 0x5a);
    auto broken =
        effect(Plist::basic().text("textureImageData", toBase64(compress(damaged, true))), "damaged.plist");
    EXPECT_EQ(logs.errors().size(), 1u);

    // A TIFF: little- and big-endian headers with the width as a short and the height as a long.
    const std::vector<uint8_t> ii = {'I', 'I', 42, 0, 8, 0, 0, 0, 2, 0,        //
                                     0,   1,   3,  0, 1, 0, 0, 0, 5, 0, 0, 0,  //
                                     1,   1,   4,  0, 1, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0};
    const std::vector<uint8_t> mm = {'M', 'M', 0, 42, 0, 0, 0, 8, 0, 2,        //
                                     1,   0,   0, 3,  0, 0, 0, 1, 0, 5, 0, 0,  //
                                     1,   1,   0, 4,  0, 0, 0, 1, 0, 0, 0, 3, 0, 0, 0, 0};
    for (const auto& tiff : {ii, mm}) {
        int w = 0, h = 0;
        std::vector<uint8_t> rgba;
        EXPECT_TRUE(backend.decodeImageMemory(tiff, w, h, rgba));
        EXPECT_EQ(w, 5);
        EXPECT_EQ(h, 3);
        EXPECT_EQ(rgba.size(), 60u);
        std::vector<uint8_t> cut(tiff.begin(), tiff.begin() + 20);
        EXPECT_FALSE(backend.decodeImageMemory(cut, w, h, rgba));
    }
}

}  // namespace
