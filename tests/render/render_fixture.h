// Shared helpers of the rendering tests: solid-colour images in a temporary asset folder and pixel probes.
#pragma once

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/backends/sdl/screenshot.h"
#include "engine/director.h"
#include "engine/draw_list.h"
#include "engine/node.h"
#include "engine/sprite.h"

namespace render_test {

struct Rgba {
    int r = 0, g = 0, b = 0, a = 255;
};

inline std::string describe(const Rgba& c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ", " +
           std::to_string(c.a) + ")";
}

// A temporary asset folder for the process; images are written once under names unique to each test.
inline const std::filesystem::path& assetFolder() {
    static const std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() / ("belladora-render-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        return d;
    }();
    return dir;
}

// Writes a width x height PNG; `left` fills the left half and `right` (default: the same) the right half.
inline void writeImage(const std::string& name, int width, int height, Rgba left, Rgba right) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(s, nullptr);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Rgba& c = x < width / 2 ? left : right;
            uint8_t* p = static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 4;
            p[0] = uint8_t(c.r);
            p[1] = uint8_t(c.g);
            p[2] = uint8_t(c.b);
            p[3] = uint8_t(c.a);
        }
    }
    ASSERT_EQ(IMG_SavePNG(s, (assetFolder() / name).c_str()), 0) << SDL_GetError();
    SDL_FreeSurface(s);
}
inline void writeImage(const std::string& name, int width, int height, Rgba colour) {
    writeImage(name, width, height, colour, colour);
}

// An axis-aligned quad of a whole image, in view coordinates.
inline engine::DrawQuad quadOver(const engine::Texture* t, float x, float y, float w, float h,
                                 engine::BlendMode blend = engine::BlendMode::Alpha, uint8_t alpha = 255) {
    engine::DrawQuad q;
    q.texture = t;
    q.blend = blend;
    const float xs[4] = {x, x + w, x, x + w}, ys[4] = {y, y, y + h, y + h};
    const float us[4] = {0, 1, 0, 1}, vs[4] = {1, 1, 0, 0};
    for (int i = 0; i < 4; ++i) q.v[i] = {xs[i], ys[i], us[i], vs[i], 255, 255, 255, alpha};
    return q;
}

// A PNG read back for probing.
class Picture {
public:
    explicit Picture(const std::string& path) {
        SDL_Surface* raw = IMG_Load(path.c_str());
        if (raw) {
            surface_ = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(raw);
        }
    }
    ~Picture() {
        if (surface_) SDL_FreeSurface(surface_);
    }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;
    bool ok() const { return surface_ != nullptr; }
    int width() const { return surface_ ? surface_->w : 0; }
    int height() const { return surface_ ? surface_->h : 0; }
    // Pixel at (x, y), row 0 at the top.
    Rgba at(int x, int y) const {
        const uint8_t* p = static_cast<const uint8_t*>(surface_->pixels) + y * surface_->pitch + x * 4;
        return {p[0], p[1], p[2], p[3]};
    }
    // Pixel under a view point (480 x 320, y up).
    Rgba atView(float vx, float vy) const {
        int x = int(vx * float(width()) / 480.0f);
        int y = int((320.0f - vy) * float(height()) / 320.0f);
        if (x >= width()) x = width() - 1;
        if (y >= height()) y = height() - 1;
        return at(x, y);
    }

private:
    SDL_Surface* surface_ = nullptr;
};

inline ::testing::AssertionResult near(const Rgba& got, const Rgba& want, int tolerance) {
    if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
        std::abs(got.b - want.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "colour " << describe(got) << ", wanted " << describe(want) << " +- " << tolerance;
}

// Draws a list offscreen and reads the picture back.
inline std::unique_ptr<Picture> shoot(const engine::DrawList& list, int width = 768, int height = 1024) {
    static int counter = 0;
    auto path = (assetFolder() / ("shot-" + std::to_string(++counter) + ".png")).string();
    std::string error;
    EXPECT_TRUE(engine::sdl::writeScreenshot(list, width, height, path, error)) << error;
    return std::make_unique<Picture>(path);
}

inline std::unique_ptr<Picture> shootScene(const engine::Node& root, int width = 768, int height = 1024) {
    engine::DrawList list;
    engine::appendSceneQuads(root, list);
    return shoot(list, width, height);
}

// Every test starts from a fresh director whose asset folder is the temporary one.
class RenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Director::get().reset();
        engine::Director::get().setBackend(nullptr);
        engine::Director::get().setAssetRoot(assetFolder().string());
    }
    // A sprite of a fresh solid image, at a view point, scale 1.
    engine::Sprite* addSolid(engine::Node& parent, const std::string& name, int w, int h, Rgba c, float x,
                             float y, int z = 0) {
        writeImage(name, w, h, c);
        auto* s = parent.addChild(engine::Sprite::create(name), z);
        s->setPosition(x, y);
        return s;
    }
};

}  // namespace render_test
