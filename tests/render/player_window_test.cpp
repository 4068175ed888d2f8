// The desktop player in-process, one turn of its loop at a time: fingers, the fullscreen toggle, a
// minimised window, and a picture that stops changing.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "hosts/player/player.h"
#include "hosts/player/renderer_choice.h"

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;
using namespace std::chrono_literals;

void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }

SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

SDL_Event mouseButton(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.which = which;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event keyDown(SDL_Keycode k, Uint16 mod = 0) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = k;
    e.key.keysym.mod = mod;
    return e;
}

SDL_Event windowEvent(SDL_Window* w, Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    e.window.windowID = SDL_GetWindowID(w);
    return e;
}

// Turns of the player's loop for this long; a paused player sleeps in the event queue, so it is woken.
void tickFor(player::Player& p, std::chrono::milliseconds d) {
    const auto end = std::chrono::steady_clock::now() + d;
    while (std::chrono::steady_clock::now() < end) {
        if (p.paused()) {
            SDL_Event wake{};
            wake.type = SDL_USEREVENT;
            SDL_PushEvent(&wake);
        }
        ASSERT_TRUE(p.tick());
    }
}

class PlayerWindow : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("belladora-player-window-" + std::to_string(getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
        options_.mute = true;
        options_.tracePath = (dir_ / "trace.jsonl").string();
    }
    void TearDown() override {
        std::error_code ignored;
        if (!HasFailure()) fs::remove_all(dir_, ignored);
    }
    std::vector<json> trace(const char* kind) const {
        std::vector<json> out;
        std::ifstream in(dir_ / "trace.jsonl");
        for (std::string line; std::getline(in, line);)
            if (!line.empty()) {
                json r = json::parse(line);
                if (r["kind"] == kind) out.push_back(r);
            }
        return out;
    }
    int adEvents(const char* event) const {
        int n = 0;
        for (auto& r : trace("ad"))
            if (r.value("event", "") == event) ++n;
        return n;
    }
    // PLAY's centre in window points, from where the picture is drawn.
    static SDL_Point playButton(const player::Player& p) {
        const host::PixelRect r = p.mapping().picture();
        int w = 0, h = 0, dw = 0, dh = 0;
        SDL_GetWindowSize(p.window(), &w, &h);
        SDL_GetRendererOutputSize(SDL_GetRenderer(p.window()), &dw, &dh);
        const float px = float(r.x) + 382.0f / 768.0f * float(r.w);
        const float py = float(r.y) + (1024.0f - 209.5f) / 1024.0f * float(r.h);
        return {int(px * float(w) / float(dw)), int(py * float(h) / float(dh))};
    }

    fs::path dir_;
    player::PlayerOptions options_;
};

TEST_F(PlayerWindow, TheFirstFingerIsTheTouchAndMouseEventsMadeFromTouchesAreDropped) {
    player::Player p(options_, player::Player::Clock::now());
    ASSERT_EQ(p.start(), 0);
    tickFor(p, 2100ms);  // the play button has slid in
    int w = 0, h = 0;
    SDL_GetWindowSize(p.window(), &w, &h);
    const SDL_Point play = playButton(p);
    const float fx = float(play.x) / float(w), fy = float(play.y) / float(h);
    push(finger(SDL_FINGERDOWN, 7, fx, fy));
    // What SDL makes of the same touch for programs that only know the mouse, and a second finger.
    push(mouseButton(SDL_MOUSEBUTTONDOWN, 20, 20, SDL_TOUCH_MOUSEID));
    push(finger(SDL_FINGERDOWN, 8, 0.1f, 0.1f));
    tickFor(p, 50ms);
    push(finger(SDL_FINGERUP, 8, 0.1f, 0.1f));
    push(mouseButton(SDL_MOUSEBUTTONUP, 20, 20, SDL_TOUCH_MOUSEID));
    push(finger(SDL_FINGERMOTION, 7, fx + 0.001f, fy));
    tickFor(p, 50ms);
    push(finger(SDL_FINGERUP, 7, fx + 0.001f, fy));
    tickFor(p, 300ms);
    // The interstitial the play button showed takes the next finger, which the game never sees.
    push(finger(SDL_FINGERDOWN, 9, 0.5f, 0.5f));
    push(finger(SDL_FINGERUP, 9, 0.5f, 0.5f));
    tickFor(p, 100ms);
    EXPECT_EQ(p.finish(), 0);

    const auto inputs = trace("input");
    ASSERT_EQ(inputs.size(), 3u) << "one finger: down, move, up";
    EXPECT_EQ(inputs[0]["type"], "down");
    EXPECT_NEAR(inputs[0]["x"].get<double>(), 382.0, 2.0);
    EXPECT_NEAR(inputs[0]["y"].get<double>(), 209.5, 2.0);
    EXPECT_EQ(inputs[1]["type"], "move");
    EXPECT_EQ(inputs[2]["type"], "up");
    EXPECT_EQ(adEvents("shown"), 1) << "the finger pressed PLAY";
    EXPECT_EQ(adEvents("closed"), 1) << "the next finger closed the interstitial";
}

TEST_F(PlayerWindow, FullscreenTogglesTheDrawingSizeAndTapsStillLand) {
    options_.windowWidth = 288;
    options_.windowHeight = 384;
    player::Player p(options_, player::Player::Clock::now());
    ASSERT_EQ(p.start(), 0);
    tickFor(p, 100ms);
    EXPECT_EQ(p.mapping().picture().w, 288);
    EXPECT_EQ(p.mapping().picture().h, 384);
    SDL_DisplayMode desktop{};
    ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &desktop), 0);

    push(keyDown(SDLK_F11));
    tickFor(p, 200ms);
    int dw = 0, dh = 0;
    SDL_GetRendererOutputSize(SDL_GetRenderer(p.window()), &dw, &dh);
    EXPECT_EQ(dw, desktop.w);
    EXPECT_EQ(dh, desktop.h);
    // The desktop's shape is not 3:4: the picture is letterboxed, as large as the height allows.
    const host::PixelRect full = p.mapping().picture();
    EXPECT_EQ(full.h, std::min(desktop.h, desktop.w * 4 / 3));
    EXPECT_NEAR(double(full.w) / full.h, 0.75, 0.01);
    EXPECT_EQ(full.x, (desktop.w - full.w) / 2);

    tickFor(p, 1900ms);
    const SDL_Point play = playButton(p);
    push(mouseButton(SDL_MOUSEBUTTONDOWN, play.x, play.y));
    tickFor(p, 50ms);
    push(mouseButton(SDL_MOUSEBUTTONUP, play.x, play.y));
    tickFor(p, 100ms);
    // A press on the bar beside the picture touches nothing.
    push(mouseButton(SDL_MOUSEBUTTONDOWN, 2, 2));
    push(mouseButton(SDL_MOUSEBUTTONUP, 2, 2));
    tickFor(p, 50ms);

    push(keyDown(SDLK_RETURN, KMOD_LALT));
    tickFor(p, 200ms);
    EXPECT_EQ(p.mapping().picture().w, 288);
    EXPECT_EQ(p.mapping().picture().h, 384);
    EXPECT_EQ(p.finish(), 0);

    const auto inputs = trace("input");
    ASSERT_EQ(inputs.size(), 2u) << "the tap on PLAY only: Alt+Enter is no enter key, the bar no touch";
    EXPECT_NEAR(inputs[0]["x"].get<double>(), 382.0, 2.0);
    EXPECT_NEAR(inputs[0]["y"].get<double>(), 209.5, 2.0);
    EXPECT_EQ(adEvents("shown"), 1) << "the tap pressed PLAY";
}

TEST_F(PlayerWindow, FullscreenFromTheStartDrawsAtTheDesktopsSize) {
    options_.fullscreen = true;
    player::Player p(options_, player::Player::Clock::now());
    ASSERT_EQ(p.start(), 0);
    tickFor(p, 100ms);
    SDL_DisplayMode desktop{};
    ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &desktop), 0);
    int dw = 0, dh = 0;
    SDL_GetRendererOutputSize(SDL_GetRenderer(p.window()), &dw, &dh);
    EXPECT_EQ(dw, desktop.w);
    EXPECT_EQ(dh, desktop.h);
    EXPECT_EQ(p.mapping().picture().h, std::min(desktop.h, desktop.w * 4 / 3));
    // F11 leaves it for the window of the default size.
    push(keyDown(SDLK_F11));
    tickFor(p, 200ms);
    SDL_GetRendererOutputSize(SDL_GetRenderer(p.window()), &dw, &dh);
    EXPECT_EQ(dw, 576);
    EXPECT_EQ(dh, 768);
    EXPECT_EQ(p.finish(), 0);
}

TEST_F(PlayerWindow, F12SavesAScreenshotAndMarksTheMomentInTheRecording) {
    const fs::path before = fs::current_path();
    fs::current_path(dir_);  // screenshots are saved where the player runs
    options_.recordPath = (dir_ / "recorded.script").string();
    player::Player p(options_, player::Player::Clock::now());
    ASSERT_EQ(p.start(), 0);
    tickFor(p, 300ms);
    push(keyDown(SDLK_F12));
    tickFor(p, 300ms);
    EXPECT_EQ(p.finish(), 0);
    fs::current_path(before);
    std::ifstream in(dir_ / "recorded.script");
    std::string recorded((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t at = recorded.find("\nscreenshot belladora-");
    ASSERT_NE(at, std::string::npos) << recorded;
    EXPECT_NE(recorded.rfind("\nwait ", at), std::string::npos)
        << "the moment comes after the wait before it";
    const std::string name = recorded.substr(at + 12, recorded.find('\n', at + 1) - at - 12);
    EXPECT_TRUE(fs::exists(dir_ / name)) << name;
}

SDL_AudioDeviceID playingDevice() {
    for (SDL_AudioDeviceID id = 1; id < 64; ++id)
        if (SDL_GetAudioDeviceStatus(id) != SDL_AUDIO_STOPPED) return id;
    return 0;
}

TEST_F(PlayerWindow, AMinimisedWindowDrawsNothingAndPausesTheSoundUntilRestored) {
    options_.mute = false;  // the dummy sound driver plays into nowhere
    player::Player p(options_, player::Player::Clock::now());
    ASSERT_EQ(p.start(), 0);
    tickFor(p, 500ms);
    const SDL_AudioDeviceID device = playingDevice();
    ASSERT_NE(device, 0u) << "no sound device open";
    EXPECT_EQ(SDL_GetAudioDeviceStatus(device), SDL_AUDIO_PLAYING);

    push(windowEvent(p.window(), SDL_WINDOWEVENT_MINIMIZED));
    tickFor(p, 20ms);
    ASSERT_TRUE(p.paused());
    EXPECT_TRUE(p.audioPaused());
    EXPECT_EQ(SDL_GetAudioDeviceStatus(device), SDL_AUDIO_PAUSED);
    const uint64_t drawn = p.framesDrawn(), frames = p.gameFrames();
    tickFor(p, 300ms);
    EXPECT_EQ(p.framesDrawn(), drawn) << "nothing is drawn while minimised";
    EXPECT_EQ(p.gameFrames(), frames) << "no frame runs while minimised";

    push(windowEvent(p.window(), SDL_WINDOWEVENT_RESTORED));
    tickFor(p, 300ms);
    EXPECT_FALSE(p.paused());
    EXPECT_EQ(SDL_GetAudioDeviceStatus(device), SDL_AUDIO_PLAYING);
    EXPECT_GT(p.framesDrawn(), drawn);
    EXPECT_GT(p.gameFrames(), frames + 5);
    EXPECT_EQ(p.finish(), 0);

    const auto inputs = trace("input");
    ASSERT_EQ(inputs.size(), 2u);
    EXPECT_EQ(inputs[0]["type"], "background");
    EXPECT_EQ(inputs[1]["type"], "foreground");
    // The game's own handler left the music alone: no sound record between the two.
    for (auto& s : trace("sound"))
        EXPECT_FALSE(s["f"] >= inputs[0]["f"] && s["f"] <= inputs[1]["f"]) << s.dump();
}

TEST_F(PlayerWindow, APictureThatStopsChangingIsNotDrawnAgain) {
    // To the makeup screen, which has nothing moving once it has settled.
    std::ofstream(dir_ / "makeup.script") << "wait 2\ntap 382.0029 209.4969\nwait 3.2\ntap 190 680\nwait 1\n"
                                             "tap 74 812\nwait 0.6\ntap 74 332\nwait 10\n";
    options_.replayPath = (dir_ / "makeup.script").string();
    player::Player p(options_, player::Player::Clock::now());
    ASSERT_EQ(p.start(), 0);
    tickFor(p, 2500ms);
    const uint64_t homeFrames = p.gameFrames(), homeDrawn = p.framesDrawn();
    EXPECT_GT(homeDrawn, homeFrames / 2) << "the home screen's stars move: drawn every frame";
    tickFor(p, 9000ms);
    const uint64_t frames = p.gameFrames(), drawn = p.framesDrawn();
    tickFor(p, 1200ms);
    EXPECT_GE(p.gameFrames(), frames + 60) << "the game goes on";
    EXPECT_LE(p.framesDrawn(), drawn + 3) << "but its unchanged picture is not drawn again";
    EXPECT_EQ(p.finish(), 0);
    bool makeup = false;
    for (auto& r : trace("running"))
        if (r["class"] == "MakeUpScene") makeup = true;
    EXPECT_TRUE(makeup);
}

// Where OpenGL can only be a rasteriser on the CPU, the player knows it from the devices, before making
// an OpenGL renderer it would throw away.
TEST(RendererChoice, NoGraphicsDeviceMeansSoftwareWithoutProbing) {
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / ("belladora-dev-" + std::to_string(::getpid()));
    const struct {
        const char* what;
        std::vector<std::string> devices;
        const char* videoDriver;
        const char* forced;  // LIBGL_ALWAYS_SOFTWARE, or null
        bool cpu;
    } cases[] = {
        {"no devices at all", {}, "x11", nullptr, true},
        {"a DRM render node", {"dri/renderD128"}, "x11", nullptr, false},
        {"only a DRM card node", {"dri/card0"}, "wayland", nullptr, false},
        {"other DRM files only", {"dri/by-path"}, "x11", nullptr, true},
        {"NVIDIA's driver", {"nvidia0"}, "x11", nullptr, false},
        {"Mesa told to draw in software", {"dri/renderD128"}, "x11", "1", true},
        {"LIBGL_ALWAYS_SOFTWARE=0 changes nothing", {}, "x11", "0", true},
        {"a video driver it cannot judge", {}, "offscreen", nullptr, false},
        {"no video driver", {}, nullptr, nullptr, false},
    };
    const char* was = std::getenv("LIBGL_ALWAYS_SOFTWARE");
    const std::string saved = was ? was : "";
    for (const auto& c : cases) {
        fs::remove_all(root);
        fs::create_directories(root);
        for (const std::string& d : c.devices) {
            fs::create_directories((root / d).parent_path());
            std::ofstream(root / d).put('\0');
        }
        if (c.forced)
            ::setenv("LIBGL_ALWAYS_SOFTWARE", c.forced, 1);
        else
            ::unsetenv("LIBGL_ALWAYS_SOFTWARE");
        EXPECT_EQ(player::openGlRunsOnCpu(c.videoDriver, root.string()), c.cpu) << c.what;
    }
    if (was)
        ::setenv("LIBGL_ALWAYS_SOFTWARE", saved.c_str(), 1);
    else
        ::unsetenv("LIBGL_ALWAYS_SOFTWARE");
    fs::remove_all(root);
}

TEST(RendererChoice, OpenGLThatDrawsOnTheCPUIsRecognised) {
    const struct {
        const char* glRenderer;
        bool software;
    } cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Mesa X11 swrast", true},
        {"Software Rasterizer", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"NVIDIA GeForce GTX 1060/PCIe/SSE2", false},
        {"AMD Radeon RX 580 (polaris10, LLVM 15.0.6, DRM 3.49)", false},  // LLVM compiles its shaders only
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(player::isSoftwareRasteriser(c.glRenderer), c.software) << c.glRenderer;
    std::string error;
    EXPECT_TRUE(player::knownRenderer("auto", error));
    EXPECT_TRUE(player::knownRenderer("software", error));
    EXPECT_FALSE(player::knownRenderer("crayon", error));
    EXPECT_NE(error.find("software"), std::string::npos)
        << "the message lists the renderers there are: " << error;
}

TEST_F(PlayerWindow, TheSoftwareRendererKeepsTheBarsBlackBesideTheLetterboxedPicture) {
    options_.renderer = "software";
    options_.windowWidth = 400;  // wider than 3:4: bars left and right
    options_.windowHeight = 384;
    player::Player p(options_, player::Player::Clock::now());
    ASSERT_EQ(p.start(), 0);
    tickFor(p, 300ms);
    SDL_Renderer* r = SDL_GetRenderer(p.window());
    SDL_RendererInfo info{};
    ASSERT_EQ(SDL_GetRendererInfo(r, &info), 0);
    EXPECT_STREQ(info.name, "software");
    const host::PixelRect pic = p.mapping().picture();
    EXPECT_EQ(pic.w, 288);
    EXPECT_EQ(pic.x, 56);
    auto pixel = [&](int x, int y) {
        Uint32 rgba = 0;
        const SDL_Rect one{x, y, 1, 1};
        EXPECT_EQ(SDL_RenderReadPixels(r, &one, SDL_PIXELFORMAT_RGBA8888, &rgba, 4), 0);
        return rgba >> 8;  // the colour without its alpha
    };
    EXPECT_EQ(pixel(10, 192), 0u) << "left bar";
    EXPECT_EQ(pixel(395, 192), 0u) << "right bar";
    EXPECT_NE(pixel(200, 192), 0u) << "the home screen's backdrop";
    EXPECT_EQ(p.finish(), 0);
}

}  // namespace

namespace {

// The types of the input records, in order, as one string: "background foreground down up".
std::string inputTypes(const std::vector<json>& inputs) {
    std::string s;
    for (auto& r : inputs) s += (s.empty() ? "" : " ") + r["type"].get<std::string>();
    return s;
}

// A window sent away (as unmapping it does without a window manager: hidden, then the focus lost) takes
// no input; shown again it is back though the focus never returns, and its first input after that waits
// for a drawn frame.
TEST_F(PlayerWindow, AGameInTheBackgroundTakesNoInputAndComesBackWhenShown) {
    struct Case {
        const char* name;
        std::vector<Uint8> away;  // window events sending it away
        std::vector<Uint8> back;  // window events bringing it back (none: the press itself)
        bool pressWhileAway;      // a click on PLAY while away
        const char* inputs;       // the input records of the whole run
    } cases[] = {
        {"hidden, shown again",
         {SDL_WINDOWEVENT_HIDDEN, SDL_WINDOWEVENT_FOCUS_LOST},
         {SDL_WINDOWEVENT_SHOWN},
         true,
         "background foreground down up"},
        {"unfocused, then pressed on",
         {SDL_WINDOWEVENT_FOCUS_LOST},
         {},
         false,
         "background foreground down up"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        player::Player p(options_, player::Player::Clock::now());
        ASSERT_EQ(p.start(), 0);
        tickFor(p, 2100ms);  // the play button has slid in
        const SDL_Point play = playButton(p);
        for (Uint8 w : c.away) push(windowEvent(p.window(), w));
        tickFor(p, 20ms);
        ASSERT_TRUE(p.paused());
        if (c.pressWhileAway) {
            push(mouseButton(SDL_MOUSEBUTTONDOWN, play.x, play.y));
            push(mouseButton(SDL_MOUSEBUTTONUP, play.x, play.y));
            push(keyDown(SDLK_ESCAPE));
            tickFor(p, 100ms);
            EXPECT_TRUE(p.paused());
        }
        const uint64_t drawn = p.framesDrawn();
        for (Uint8 w : c.back) push(windowEvent(p.window(), w));
        // Coming back and pressing PLAY in one go: that press only brings the game back, or finds a game
        // that drew nothing yet; either way it goes nowhere.
        push(mouseButton(SDL_MOUSEBUTTONDOWN, play.x, play.y));
        push(mouseButton(SDL_MOUSEBUTTONUP, play.x, play.y));
        tickFor(p, 100ms);
        EXPECT_FALSE(p.paused());
        EXPECT_GT(p.framesDrawn(), drawn);
        push(mouseButton(SDL_MOUSEBUTTONDOWN, play.x, play.y));
        push(mouseButton(SDL_MOUSEBUTTONUP, play.x, play.y));
        tickFor(p, 300ms);
        EXPECT_EQ(p.finish(), 0);
        EXPECT_EQ(inputTypes(trace("input")), c.inputs);
        EXPECT_EQ(adEvents("shown"), 1) << "the one press that reached the game pressed PLAY";
    }
}

// A touch held as the game goes away is released when it is back and has drawn, not left held for ever.
TEST_F(PlayerWindow, ATouchHeldWhileTheGameGoesAwayIsReleasedWhenItIsBack) {
    player::Player p(options_, player::Player::Clock::now());
    ASSERT_EQ(p.start(), 0);
    tickFor(p, 300ms);
    push(mouseButton(SDL_MOUSEBUTTONDOWN, 30, 30));
    tickFor(p, 50ms);
    push(windowEvent(p.window(), SDL_WINDOWEVENT_HIDDEN));
    push(mouseButton(SDL_MOUSEBUTTONUP, 30, 30));
    tickFor(p, 50ms);
    push(windowEvent(p.window(), SDL_WINDOWEVENT_SHOWN));
    tickFor(p, 200ms);
    // Pressed again: the game takes it, as no touch is left held.
    push(mouseButton(SDL_MOUSEBUTTONDOWN, 40, 40));
    push(mouseButton(SDL_MOUSEBUTTONUP, 40, 40));
    tickFor(p, 100ms);
    EXPECT_EQ(p.finish(), 0);
    const auto inputs = trace("input");
    EXPECT_EQ(inputTypes(inputs), "down background foreground up down up");
    ASSERT_EQ(inputs.size(), 6u);
    EXPECT_EQ(inputs[3]["x"], inputs[0]["x"]) << "released where it was last";
}

}  // namespace
