// The SDL painter on its own: batching into geometry calls, blend modes, and screenshot errors.
#include <SDL.h>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <fstream>
#include <iterator>

#include "engine/backends/sdl/quad_painter.h"
#include "engine/backends/sdl/sdl_backend.h"
#include "engine/image_size.h"
#include "render_fixture.h"

namespace {

using render_test::near;
using render_test::Rgba;

// Removes the temporary asset folder when the test program ends.
class AssetFolderCleanup : public ::testing::Environment {
public:
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(render_test::assetFolder(), ignored);
    }
};
const auto* const cleanup = ::testing::AddGlobalTestEnvironment(new AssetFolderCleanup);

engine::DrawQuad quadAt(const engine::Texture* t, float x, float y, float size, engine::BlendMode blend,
                        Rgba colour = {255, 255, 255, 255}) {
    engine::DrawQuad q;
    q.texture = t;
    q.blend = blend;
    const float xs[4] = {x, x + size, x, x + size}, ys[4] = {y, y, y + size, y + size};
    const float us[4] = {0, 1, 0, 1}, vs[4] = {1, 1, 0, 0};
    for (int i = 0; i < 4; ++i) {
        q.v[i].x = xs[i];
        q.v[i].y = ys[i];
        q.v[i].u = us[i];
        q.v[i].v = vs[i];
        q.v[i].r = uint8_t(colour.r);
        q.v[i].g = uint8_t(colour.g);
        q.v[i].b = uint8_t(colour.b);
        q.v[i].a = uint8_t(colour.a);
    }
    return q;
}

// A software renderer on a 480 x 320 surface: one picture pixel per view point.
class SoftwareTarget {
public:
    explicit SoftwareTarget(Uint32 format = SDL_PIXELFORMAT_RGBA32) {
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, 480, 320, 32, format);
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
    }
    ~SoftwareTarget() {
        SDL_DestroyRenderer(renderer_);
        SDL_FreeSurface(surface_);
    }
    SDL_Renderer* renderer() const { return renderer_; }
    Uint32 format() const { return surface_->format->format; }
    Rgba atView(int x, int y) {
        SDL_RenderFlush(renderer_);
        const uint8_t* p =
            static_cast<const uint8_t*>(surface_->pixels) + (319 - y) * surface_->pitch + x * 4;
        if (format() == SDL_PIXELFORMAT_RGBA32) return {p[0], p[1], p[2], p[3]};
        Uint8 r = 0, g = 0, b = 0, a = 0;
        SDL_GetRGBA(*reinterpret_cast<const Uint32*>(p), surface_->format, &r, &g, &b, &a);
        return {r, g, b, a};
    }

private:
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
};

// The system's OpenGL driver keeps allocations of its own past its unloading, which the leak checker of
// the sanitizer builds would report as ours; while a GL target lives they are not counted.
class DriverAllocationsUncounted {
public:
#if defined(__SANITIZE_ADDRESS__)
    DriverAllocationsUncounted() { __lsan_disable(); }
    ~DriverAllocationsUncounted() { __lsan_enable(); }
#endif
};

// A hidden 480 x 320 window on the offscreen video driver with an OpenGL renderer: one whose blend modes
// can be custom, so particle files' blend functions run on the premultiplied copy of a texture. Machines
// without OpenGL skip the tests that need it.
class CustomBlendTarget {
    DriverAllocationsUncounted uncounted_;  // first made, last gone

public:
    CustomBlendTarget() {
        if (SDL_VideoInit("offscreen") != 0) {
            why_ = std::string("no offscreen video: ") + SDL_GetError();
            return;
        }
        video_ = true;
        window_ = SDL_CreateWindow("painter", 0, 0, 480, 320, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
        if (window_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
        if (!renderer_) why_ = std::string("no OpenGL renderer: ") + SDL_GetError();
    }
    ~CustomBlendTarget() {
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
        if (video_) SDL_VideoQuit();
    }
    SDL_Renderer* renderer() const { return renderer_; }
    const std::string& why() const { return why_; }
    Rgba atView(int x, int y) {
        uint8_t p[4] = {};
        const SDL_Rect one{x, 319 - y, 1, 1};
        SDL_RenderReadPixels(renderer_, &one, SDL_PIXELFORMAT_RGBA32, p, 4);
        return {p[0], p[1], p[2], p[3]};
    }

private:
    bool video_ = false;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::string why_;
};

class Painter : public render_test::RenderTest {};

TEST_F(Painter, ConsecutiveQuadsOfOneTextureAndBlendShareOneCall) {
    render_test::writeImage("batch-a.png", 8, 8, {255, 0, 0});
    render_test::writeImage("batch-b.png", 8, 8, {0, 255, 0});
    auto& cache = engine::Director::get().textureCache();
    const engine::Texture* a = cache.get("batch-a.png");
    const engine::Texture* b = cache.get("batch-b.png");
    SoftwareTarget target;
    engine::sdl::QuadPainter painter(target.renderer(), target.format());
    struct Case {
        const char* what;
        std::vector<std::pair<const engine::Texture*, engine::BlendMode>> quads;
        int calls;
    } cases[] = {
        {"one texture",
         {{a, engine::BlendMode::Alpha}, {a, engine::BlendMode::Alpha}, {a, engine::BlendMode::Alpha}},
         1},
        {"alternating textures",
         {{a, engine::BlendMode::Alpha}, {b, engine::BlendMode::Alpha}, {a, engine::BlendMode::Alpha}},
         3},
        {"runs",
         {{a, engine::BlendMode::Alpha},
          {a, engine::BlendMode::Alpha},
          {b, engine::BlendMode::Alpha},
          {b, engine::BlendMode::Alpha}},
         2},
        {"blend change", {{a, engine::BlendMode::Alpha}, {a, engine::BlendMode::Additive}}, 2},
        {"solid quads", {{nullptr, engine::BlendMode::Alpha}, {nullptr, engine::BlendMode::Alpha}}, 1},
        {"nothing", {}, 0},
    };
    for (const auto& c : cases) {
        engine::DrawList list;
        float x = 0;
        for (auto [t, blend] : c.quads) list.quads.push_back(quadAt(t, x += 20, 100, 10, blend));
        painter.draw(list);
        EXPECT_EQ(painter.lastDrawCalls(), c.calls) << c.what;
    }
    // Placeholders of different missing files are the same checks: one call.
    engine::DrawList list;
    list.quads.push_back(quadAt(cache.get("missing-one.png"), 10, 10, 10, engine::BlendMode::Alpha));
    list.quads.push_back(quadAt(cache.get("missing-two.png"), 30, 10, 10, engine::BlendMode::Alpha));
    painter.draw(list);
    EXPECT_EQ(painter.lastDrawCalls(), 1);
}

TEST_F(Painter, BlendModesAddOrComposeOverWhatIsBelow) {
    render_test::writeImage("blend-grey.png", 8, 8, {100, 50, 0});
    render_test::writeImage("blend-base.png", 8, 8, {50, 50, 50});
    auto& cache = engine::Director::get().textureCache();
    const engine::Texture* grey = cache.get("blend-grey.png");
    const engine::Texture* base = cache.get("blend-base.png");
    SoftwareTarget target;
    engine::sdl::QuadPainter painter(target.renderer(), target.format());
    engine::DrawList list;
    for (float x : {10.f, 60.f, 110.f})
        list.quads.push_back(quadAt(base, x, 10, 40, engine::BlendMode::Alpha));
    // Additive: base + 2 x grey.
    list.quads.push_back(quadAt(grey, 10, 10, 40, engine::BlendMode::Additive));
    list.quads.push_back(quadAt(grey, 10, 10, 40, engine::BlendMode::Additive));
    // Alpha at half the vertex alpha: halfway from base to grey.
    list.quads.push_back(quadAt(grey, 60, 10, 40, engine::BlendMode::Alpha, {255, 255, 255, 128}));
    // A solid black quad at full strength: black.
    list.quads.push_back(quadAt(nullptr, 110, 10, 40, engine::BlendMode::Alpha, {0, 0, 0, 255}));
    // Premultiplied: the vertex colour carries its alpha (white at half strength is 128, 128, 128, 128)
    // and the result is white laid half over the base.
    render_test::writeImage("blend-white.png", 8, 8, {255, 255, 255});
    list.quads.push_back(quadAt(base, 160, 10, 40, engine::BlendMode::Alpha));
    list.quads.push_back(quadAt(cache.get("blend-white.png"), 160, 10, 40, engine::BlendMode::Premultiplied,
                                {128, 128, 128, 128}));
    painter.draw(list, 480, 320);
    EXPECT_TRUE(near(target.atView(180, 30), Rgba{153, 153, 153}, 2));
    EXPECT_TRUE(near(target.atView(30, 30), Rgba{250, 150, 50}, 1));
    EXPECT_TRUE(near(target.atView(80, 30), Rgba{75, 50, 25}, 2));
    EXPECT_TRUE(near(target.atView(130, 30), Rgba{0, 0, 0}, 0));
    EXPECT_TRUE(near(target.atView(200, 30), Rgba{0, 0, 0}, 0));
}

TEST_F(Painter, BackendUploadsEachImageOnceInTheTargetsFormat) {
    render_test::writeImage("handle.png", 8, 8, {0, 0, 255});
    SoftwareTarget target;
    engine::sdl::SdlBackend backend(target.renderer(), nullptr, target.format());
    engine::Director::get().setBackend(&backend);
    const engine::Texture* t = engine::Director::get().textureCache().get("handle.png");
    EXPECT_EQ(t->width, 8);
    engine::DrawList list;
    list.quads.push_back(quadAt(t, 10, 10, 20, engine::BlendMode::Alpha));
    list.quads.push_back(quadAt(t, 40, 10, 20, engine::BlendMode::Premultiplied));
    backend.present(list);
    backend.present(list);
    EXPECT_EQ(backend.painter().uploads(), 1u);
    EXPECT_EQ(backend.painter().textureFormat(), target.format());
    SDL_Texture* uploaded = backend.painter().textureFor(t);
    Uint32 format = 0;
    ASSERT_EQ(SDL_QueryTexture(uploaded, &format, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(format, target.format());
    // The same picture again is not drawn or shown again; a changed one, or one asked to be painted
    // again, is.
    EXPECT_EQ(backend.framesPresented(), 1u);
    EXPECT_TRUE(near(target.atView(20, 20), Rgba{0, 0, 255}, 0));
    backend.painter().repaintAll();
    backend.present(list);
    EXPECT_EQ(backend.framesPresented(), 2u);
    list.quads.pop_back();
    backend.present(list);
    EXPECT_EQ(backend.framesPresented(), 3u);
    EXPECT_TRUE(near(target.atView(50, 20), Rgba{0, 0, 0}, 0));
    engine::Director::get().setBackend(nullptr);
}

// The window of the player has no alpha channel: textures keep theirs in its channel order, and the
// picture is the one an RGBA target gets.
TEST_F(Painter, TargetsWithoutAlphaShowTheSamePicture) {
    render_test::writeImage("format-left.png", 8, 8, {200, 40, 10, 255}, {10, 90, 220, 128});
    const engine::Texture* t = engine::Director::get().textureCache().get("format-left.png");
    engine::DrawList list;
    list.quads.push_back(quadAt(nullptr, 0, 0, 100, engine::BlendMode::Alpha, {30, 60, 90, 255}));
    for (auto blend :
         {engine::BlendMode::Alpha, engine::BlendMode::Additive, engine::BlendMode::Premultiplied})
        list.quads.push_back(quadAt(t, 10 + 30 * float(blend), 10, 24, blend, {255, 255, 255, 200}));
    SoftwareTarget rgba, window(SDL_PIXELFORMAT_RGB888);
    engine::sdl::QuadPainter a(rgba.renderer(), rgba.format()), b(window.renderer(), window.format());
    EXPECT_EQ(b.textureFormat(), Uint32(SDL_PIXELFORMAT_ARGB8888));
    a.draw(list, 480, 320);
    b.draw(list, 480, 320);
    for (int y = 0; y < 100; y += 3)
        for (int x = 0; x < 100; x += 3) {
            Rgba p = rgba.atView(x, y), q = window.atView(x, y);
            ASSERT_TRUE(near(p, Rgba{q.r, q.g, q.b, p.a}, 0))
                << x << "," << y << " " << render_test::describe(p) << " " << render_test::describe(q);
        }
}

// A cleared cache may put a new texture where an old one was; the painter never shows the old upload.
TEST_F(Painter, ACacheClearedForANewLaunchUploadsAfresh) {
    auto& cache = engine::Director::get().textureCache();
    SoftwareTarget target;
    engine::sdl::QuadPainter painter(target.renderer(), target.format());
    for (Rgba colour : {Rgba{0, 255, 0}, Rgba{255, 0, 0}}) {
        render_test::writeImage("relaunch-" + std::to_string(colour.r) + ".png", 8, 8, colour);
        cache.clear();
        engine::DrawList list;
        list.textureGeneration = cache.generation();
        list.quads.push_back(quadAt(cache.get("relaunch-" + std::to_string(colour.r) + ".png"), 10, 10, 20,
                                    engine::BlendMode::Alpha));
        painter.draw(list, 480, 320);
        EXPECT_TRUE(near(target.atView(20, 20), colour, 0)) << render_test::describe(target.atView(20, 20));
        EXPECT_EQ(painter.uploads(), 1u);
    }
}

TEST(Screenshot, UnwritablePathIsAClearError) {
    engine::DrawList list;
    std::string error;
    EXPECT_FALSE(engine::sdl::writeScreenshot(list, 768, 1024, "/nonexistent-folder/shot.png", error));
    EXPECT_NE(error.find("/nonexistent-folder/shot.png"), std::string::npos) << error;
    EXPECT_FALSE(engine::sdl::writeScreenshot(list, 0, 1024, "/tmp/never.png", error));
    EXPECT_NE(error.find("empty"), std::string::npos) << error;
}

}  // namespace

namespace {

// Sizes come from one read of a file, remembered while the file stays as it is; a file written again
// is read again.
TEST(ImageFileSize, OneReadAFileUntilTheFileChanges) {
    const std::string path = (render_test::assetFolder() / "measured.png").string();
    render_test::writeImage("measured.png", 12, 6, {1, 2, 3});
    int w = 0, h = 0;
    const unsigned before = engine::imageFileReads();
    ASSERT_TRUE(engine::imageFileSize(path, w, h));
    ASSERT_TRUE(engine::imageFileSize(path, w, h));
    EXPECT_EQ(engine::imageFileReads(), before + 1);
    EXPECT_EQ(w, 12);
    EXPECT_EQ(h, 6);
    render_test::writeImage("measured.png", 20, 9, {1, 2, 3});
    ASSERT_TRUE(engine::imageFileSize(path, w, h));
    EXPECT_EQ(engine::imageFileReads(), before + 2);
    EXPECT_EQ(w, 20);
    EXPECT_EQ(h, 9);
    // A damaged copy is refused, and the answer is remembered too.
    std::string bytes;
    {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    bytes[bytes.size() - 20] = char(bytes[bytes.size() - 20] ^ 0x5a);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    EXPECT_FALSE(engine::imageFileSize(path, w, h));
    EXPECT_FALSE(engine::imageFileSize(path, w, h));
    EXPECT_EQ(engine::imageFileReads(), before + 3);
    EXPECT_FALSE(engine::imageFileSize((render_test::assetFolder() / "nowhere.png").string(), w, h));
}

}  // namespace

namespace {

// Half-transparent images through the particle files' blend functions. A renderer with custom modes draws
// them from the premultiplied copy of the texture, the software one from the straight texture with the
// built-in modes; both must show the picture the files were made for.
TEST_F(Painter, HalfTransparentImagesLookTheSameWithCustomAndBuiltInBlendModes) {
    render_test::writeImage("blend-floor.png", 8, 8, {40, 40, 40});
    render_test::writeImage("blend-half.png", 8, 8, {200, 100, 0, 128});
    auto& cache = engine::Director::get().textureCache();
    const engine::Texture* floor = cache.get("blend-floor.png");
    const engine::Texture* half = cache.get("blend-half.png");
    engine::DrawList list;
    for (float x : {10.f, 60.f}) list.quads.push_back(quadAt(floor, x, 10, 40, engine::BlendMode::Alpha));
    // Additive (one, one on the premultiplied copy): the floor plus the image at half strength.
    list.quads.push_back(quadAt(half, 10, 10, 40, engine::BlendMode::Additive));
    // Premultiplied (one, one minus source alpha) with the vertex colour at half strength, its alpha in its
    // colour: a quarter of the image over three quarters of the floor.
    list.quads.push_back(quadAt(half, 60, 10, 40, engine::BlendMode::Premultiplied, {128, 128, 128, 128}));
    struct Probe {
        const char* what;
        int x, y;
        Rgba want;
    } const probes[] = {
        {"additive", 30, 30, {40 + 100, 40 + 50, 40}},
        {"premultiplied", 80, 30, {50 + 30, 25 + 30, 30}},
    };

    CustomBlendTarget custom;
    if (!custom.renderer()) GTEST_SKIP() << custom.why();
    SoftwareTarget software;
    engine::sdl::QuadPainter withCustom(custom.renderer(), SDL_PIXELFORMAT_RGBA32);
    engine::sdl::QuadPainter builtIn(software.renderer(), software.format());
    withCustom.draw(list, 480, 320);
    builtIn.draw(list, 480, 320);
    for (const Probe& p : probes) {
        EXPECT_TRUE(near(custom.atView(p.x, p.y), p.want, 3)) << p.what << ", custom modes";
        EXPECT_TRUE(near(software.atView(p.x, p.y), p.want, 3)) << p.what << ", built-in modes";
    }
}

}  // namespace
