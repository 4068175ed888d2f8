// The painter's uploads within a budget: images drawn longest ago freed first, loaded again when drawn
// again, the placeholder for what a frame alone cannot fit, and an image gone from the disk by then;
// uploads made ahead of the first draw, a step at a time.
#include <SDL.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/backends/sdl/quad_painter.h"
#include "engine/log.h"
#include "engine/recorder.h"
#include "render_fixture.h"

namespace {

using render_test::near;
using render_test::Rgba;

// The whole 480 x 320 view covered by one texture.
engine::DrawQuad fullView(const engine::Texture* t) {
    engine::DrawQuad q;
    q.texture = t;
    const float xs[4] = {0, 480, 0, 480}, ys[4] = {0, 0, 320, 320}, us[4] = {0, 1, 0, 1},
                vs[4] = {1, 1, 0, 0};
    for (int i = 0; i < 4; ++i) {
        q.v[i].x = xs[i];
        q.v[i].y = ys[i];
        q.v[i].u = us[i];
        q.v[i].v = vs[i];
    }
    return q;
}

class Errors : public engine::Recorder {
public:
    void record(const engine::Record& r) override {
        if (r.kind != "log") return;
        if (const auto* t = r.find("text")) texts.push_back(std::get<std::string>(*t));
    }
    std::vector<std::string> texts;
};

class UploadBudget : public render_test::RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        surface = SDL_CreateRGBSurfaceWithFormat(0, 480, 320, 32, SDL_PIXELFORMAT_RGBA32);
        renderer = SDL_CreateSoftwareRenderer(surface);
        engine::setRecorder(&errors);
    }
    void TearDown() override {
        engine::setRecorder(nullptr);
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
    // Draws `textures`, each over the whole view in turn; the picture's middle pixel then.
    Rgba draw(engine::sdl::QuadPainter& painter, std::initializer_list<const engine::Texture*> textures) {
        engine::DrawList list;
        for (const engine::Texture* t : textures) list.quads.push_back(fullView(t));
        painter.draw(list, 480, 320);
        SDL_RenderFlush(renderer);
        const uint8_t* p = static_cast<const uint8_t*>(surface->pixels) + 160 * surface->pitch + 240 * 4;
        return {p[0], p[1], p[2], p[3]};
    }
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    Errors errors;
};

constexpr size_t kImageBytes = 256 * 256 * 4;

TEST_F(UploadBudget, FreesTheLeastRecentlyDrawnAndLoadsThemAgain) {
    const Rgba colours[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}};
    std::vector<const engine::Texture*> t;
    for (int i = 0; i < 4; ++i) {
        const std::string name = "budget-" + std::to_string(i) + ".png";
        render_test::writeImage(name, 256, 256, colours[i]);
        t.push_back(engine::Director::get().textureCache().get(name));
    }
    engine::sdl::QuadPainter painter(renderer, surface->format->format);
    painter.setUploadBudget(3 * kImageBytes);
    EXPECT_TRUE(near(draw(painter, {t[0]}), colours[0], 1));
    EXPECT_TRUE(near(draw(painter, {t[1]}), colours[1], 1));
    EXPECT_TRUE(near(draw(painter, {t[2]}), colours[2], 1));
    EXPECT_EQ(painter.uploadBytes(), 3 * kImageBytes);
    // A fourth image frees the first, drawn longest ago.
    EXPECT_TRUE(near(draw(painter, {t[3]}), colours[3], 1));
    EXPECT_EQ(painter.uploadBytes(), 3 * kImageBytes);
    EXPECT_EQ(painter.uploads(), 3u);
    // The first comes back, its own picture, in place of the second.
    EXPECT_TRUE(near(draw(painter, {t[0]}), colours[0], 1));
    EXPECT_LE(painter.uploadBytes(), 3 * kImageBytes);
    EXPECT_TRUE(near(draw(painter, {t[2], t[3], t[0]}), colours[0], 1));
    EXPECT_TRUE(errors.texts.empty());
}

// Four images in one frame with room for three: the frame's own images are never freed under it, the
// fourth is the placeholder's checks (magenta or black), and the next frame that needs less is whole again.
TEST_F(UploadBudget, WhatOneFrameCannotFitIsThePlaceholder) {
    std::vector<const engine::Texture*> t;
    for (int i = 0; i < 4; ++i) {
        const std::string name = "frame-" + std::to_string(i) + ".png";
        render_test::writeImage(name, 256, 256, {0, 255, 0});
        t.push_back(engine::Director::get().textureCache().get(name));
    }
    engine::sdl::QuadPainter painter(renderer, surface->format->format);
    painter.setUploadBudget(3 * kImageBytes);
    const Rgba last = draw(painter, {t[0], t[1], t[2], t[3]});
    EXPECT_TRUE(near(last, {255, 0, 255}, 1) || near(last, {0, 0, 0}, 1)) << render_test::describe(last);
    EXPECT_EQ(painter.uploadBytes(), 3 * kImageBytes);
    EXPECT_TRUE(near(draw(painter, {t[3]}), {0, 255, 0}, 1));
    EXPECT_LE(painter.uploadBytes(), 3 * kImageBytes);
}

// An image freed from the budget and removed from the disk before it is drawn again: one message with
// the cause, and the placeholder.
TEST_F(UploadBudget, AnImageGoneBeforeItIsLoadedAgainSaysSo) {
    render_test::writeImage("gone-a.png", 256, 256, {0, 0, 255});
    render_test::writeImage("gone-b.png", 256, 256, {0, 255, 0});
    auto& cache = engine::Director::get().textureCache();
    const engine::Texture* a = cache.get("gone-a.png");
    const engine::Texture* b = cache.get("gone-b.png");
    engine::sdl::QuadPainter painter(renderer, surface->format->format);
    painter.setUploadBudget(kImageBytes);
    EXPECT_TRUE(near(draw(painter, {a}), {0, 0, 255}, 1));
    EXPECT_TRUE(near(draw(painter, {b}), {0, 255, 0}, 1));  // a is freed
    std::filesystem::remove(render_test::assetFolder() / "gone-a.png");
    for (int i = 0; i < 3; ++i) {
        const Rgba shown = draw(painter, {a});
        EXPECT_TRUE(near(shown, {255, 0, 255}, 1) || near(shown, {0, 0, 0}, 1))
            << render_test::describe(shown);
    }
    ASSERT_EQ(errors.texts.size(), 1u);
    EXPECT_NE(errors.texts[0].find("gone-a.png: the file is gone"), std::string::npos) << errors.texts[0];
}

// A browser's start-up prepares the first picture's images one step a task: each image is decoded by one
// call and sent by the next (an additive one's premultiplied copy sent with it), and the draw then
// uploads nothing more and shows what an unprepared painter shows.
TEST_F(UploadBudget, PreparedImagesDrawAsUnpreparedOnes) {
    render_test::writeImage("ahead-plain.png", 256, 256, {0, 0, 255});
    render_test::writeImage("ahead-glow.png", 256, 256, {90, 40, 0});
    auto& cache = engine::Director::get().textureCache();
    engine::DrawList list;
    list.quads.push_back(fullView(cache.get("ahead-plain.png")));
    list.quads.push_back(fullView(cache.get("ahead-glow.png")));
    list.quads.back().blend = engine::BlendMode::Additive;
    const auto middle = [&](engine::sdl::QuadPainter& painter) {
        painter.draw(list, 480, 320);
        SDL_RenderFlush(renderer);
        const uint8_t* p = static_cast<const uint8_t*>(surface->pixels) + 160 * surface->pitch + 240 * 4;
        return Rgba{p[0], p[1], p[2], p[3]};
    };
    engine::sdl::QuadPainter plain(renderer, surface->format->format);
    const Rgba expected = middle(plain);
    ASSERT_TRUE(near(expected, {90, 40, 255}, 2)) << render_test::describe(expected);

    engine::sdl::QuadPainter ahead(renderer, surface->format->format);
    std::vector<size_t> uploadsAfterEachStep;
    for (const engine::DrawQuad& q : list.quads)
        while (ahead.prepare(q)) uploadsAfterEachStep.push_back(ahead.uploads());
    EXPECT_EQ(uploadsAfterEachStep, (std::vector<size_t>{0, 1, 1, 2}));
    const size_t bytes = ahead.uploadBytes();
    EXPECT_TRUE(near(middle(ahead), expected, 0)) << render_test::describe(middle(ahead));
    EXPECT_EQ(ahead.uploadBytes(), bytes);
}

}  // namespace
