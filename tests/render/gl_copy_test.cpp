// On OpenGL the painter copies its kept pictures with a framebuffer blit: into a texture and into a
// letterboxed window the frames are the same to the bit as the frames drawn quad by quad. Runs on an Xvfb
// display of its own (OpenGL on the processor); skipped where there is no Xvfb.
#include <SDL.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/backends/sdl/quad_painter.h"
#include "engine/director.h"
#include "render_fixture.h"

namespace {

using render_test::Rgba;

// An Xvfb started for the test, on the display it picks itself.
class PrivateDisplay {
public:
    PrivateDisplay() {
        int fds[2];
        if (pipe(fds) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0",
                   "1024x1024x24", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        // The number and its newline come in two writes; the pipe stays open until both are read, or
        // Xvfb stops on the second.
        std::string number;
        char c = 0;
        while (pid_ > 0 && number.size() < 16) {
            const ssize_t n = read(fds[0], &c, 1);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0 || c == '\n') break;
            number += c;
        }
        close(fds[0]);
        if (c == '\n' && !number.empty()) name_ = ":" + number;
    }
    ~PrivateDisplay() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    PrivateDisplay(const PrivateDisplay&) = delete;
    PrivateDisplay& operator=(const PrivateDisplay&) = delete;
    const std::string& name() const { return name_; }

private:
    pid_t pid_ = -1;
    std::string name_;
};

// One display for the process, started on first use: the tests share it, so a run of them all in one
// process finds the display its video subsystem was brought up on.
const std::string& displayName() {
    static const PrivateDisplay display;
    return display.name();
}

constexpr int kWidth = 384, kHeight = 512;

class GlCopyTest : public render_test::RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        if (displayName().empty()) GTEST_SKIP() << "no Xvfb here";
        const char* driver = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetCurrentVideoDriver() : nullptr;
        if (driver && std::strcmp(driver, "x11") != 0) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        setenv("DISPLAY", displayName().c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
        window_ = SDL_CreateWindow("gl copy", 0, 0, 500, 600, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        ASSERT_NE(window_, nullptr) << SDL_GetError();
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
        SDL_RendererInfo info{};
        if (!renderer_ || SDL_GetRendererInfo(renderer_, &info) != 0 || std::strcmp(info.name, "opengl") != 0)
            GTEST_SKIP() << "no OpenGL renderer on " << displayName();
        render_test::writeImage("gl-backdrop.png", 48, 64, {90, 140, 200, 255}, {240, 200, 60, 255});
        render_test::writeImage("gl-dot.png", 8, 8, {255, 60, 60, 220});
        render_test::writeImage("gl-panel.png", 32, 8, {250, 250, 250, 150}, {20, 10, 200, 90});
        auto& textures = engine::Director::get().textureCache();
        list_.quads.push_back(render_test::quadOver(textures.get("gl-backdrop.png"), 0, 0, 480, 320));
        list_.quads.push_back(render_test::quadOver(textures.get("gl-dot.png"), 40, 250, 16, 16));
        list_.quads.push_back(render_test::quadOver(textures.get("gl-panel.png"), 0, 0, 480, 60));
    }
    void TearDown() override {
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
#ifndef __SANITIZE_ADDRESS__
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
#endif
        // Under the sanitizer the video subsystem stays up: quitting it unloads the GL driver, and what
        // the driver keeps for the process would be reported as leaked, from a library no longer there
        // to name.
    }
    void moveDot(int frame) {
        for (engine::DrawVertex& v : list_.quads[1].v) v.x += frame % 2 ? -7.0f : 7.0f;
    }
    // The whole current target, in RGBA.
    std::vector<uint8_t> pixels(int width, int height) {
        std::vector<uint8_t> out(size_t(width) * size_t(height) * 4);
        SDL_RenderSetViewport(renderer_, nullptr);
        EXPECT_EQ(SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, out.data(), width * 4), 0)
            << SDL_GetError();
        return out;
    }
    void clear() {
        SDL_RenderSetViewport(renderer_, nullptr);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, 30, 0, 40, 255);
        SDL_RenderClear(renderer_);
    }

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    engine::DrawList list_;
};

TEST_F(GlCopyTest, FramesIntoATextureAreThoseDrawnQuadByQuad) {
    SDL_Texture* shown =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, kWidth, kHeight);
    SDL_Texture* reference =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, kWidth, kHeight);
    ASSERT_TRUE(shown && reference) << SDL_GetError();
    engine::sdl::QuadPainter painter(renderer_, SDL_PIXELFORMAT_ARGB8888),
        plain(renderer_, SDL_PIXELFORMAT_ARGB8888);
    plain.setLayerCache(false);
    int blitted = 0, lifted = 0;
    for (int f = 0; f < 40; ++f) {
        moveDot(f);
        SDL_SetRenderTarget(renderer_, shown);
        painter.drawFrame(list_, kWidth, kHeight);
        const std::vector<uint8_t> got = pixels(kWidth, kHeight);
        SDL_SetRenderTarget(renderer_, reference);
        plain.drawFrame(list_, kWidth, kHeight);
        ASSERT_TRUE(got == pixels(kWidth, kHeight)) << "frame " << f;
        blitted += painter.lastBlitCopy();
        lifted += painter.lastLiftedQuads() > 0;
    }
    SDL_SetRenderTarget(renderer_, nullptr);
    EXPECT_GE(blitted, 30) << "the kept picture is copied with a blit";
    EXPECT_GE(lifted, 10) << "and the panel kept over it";
    SDL_DestroyTexture(shown);
    SDL_DestroyTexture(reference);
}

// The player's window: the picture letterboxed in a viewport, the window's rows bottom up.
TEST_F(GlCopyTest, FramesIntoALetterboxedWindowAreThoseDrawnQuadByQuad) {
    engine::sdl::QuadPainter painter(renderer_), plain(renderer_);
    plain.setLayerCache(false);
    const SDL_Rect viewport{70, 50, kWidth, kHeight};
    int blitted = 0;
    for (int f = 0; f < 3; ++f) painter.drawFrame(list_, kWidth, kHeight);  // the backdrop kept from here on
    for (int f = 0; f < 40; ++f) {
        moveDot(f);
        clear();
        SDL_RenderSetViewport(renderer_, &viewport);
        painter.drawFrame(list_, kWidth, kHeight);
        const std::vector<uint8_t> got = pixels(500, 600);
        clear();
        SDL_RenderSetViewport(renderer_, &viewport);
        plain.drawFrame(list_, kWidth, kHeight);
        const std::vector<uint8_t> want = pixels(500, 600);
        // Clearing the picture clears the whole window; the copy leaves the bars as they were.
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 500; ++x) {
                const uint8_t* p = &got[size_t(y * 500 + x) * 4];
                const bool inside =
                    x >= viewport.x && x < viewport.x + kWidth && y >= viewport.y && y < viewport.y + kHeight;
                if (inside)
                    ASSERT_EQ(std::memcmp(p, &want[size_t(y * 500 + x) * 4], 4), 0)
                        << "frame " << f << " at " << x << ", " << y;
                else
                    ASSERT_TRUE(p[0] == 30 && p[1] == 0 && p[2] == 40)
                        << "frame " << f << " at " << x << ", " << y;
            }
        blitted += painter.lastBlitCopy();
        SDL_RenderPresent(renderer_);
    }
    EXPECT_GE(blitted, 30);
}

// Where the blit cannot serve (here: turned off), the copy is drawn as before, with the same pixels.
TEST_F(GlCopyTest, WithoutTheBlitTheCopyIsDrawn) {
    engine::sdl::QuadPainter painter(renderer_), plain(renderer_);
    painter.setBlitCopies(false);
    plain.setLayerCache(false);
    for (int f = 0; f < 8; ++f) {
        moveDot(f);
        clear();
        painter.drawFrame(list_, 500, 600);
        const std::vector<uint8_t> got = pixels(500, 600);
        clear();
        plain.drawFrame(list_, 500, 600);
        ASSERT_TRUE(got == pixels(500, 600)) << "frame " << f;
        EXPECT_FALSE(painter.lastBlitCopy());
    }
    EXPECT_GT(painter.lastCachedQuads(), 0);
}

}  // namespace
