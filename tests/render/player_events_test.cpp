// The desktop player in-process: mouse, keys and focus changes pushed as SDL events reach the game.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>
#include <vector>

#include "hosts/player/player.h"

namespace {

void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }

SDL_Event mouseButton(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event mouseMotion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.state = SDL_BUTTON_LMASK;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

SDL_Event keyUp(SDL_Keycode k) {
    SDL_Event e{};
    e.type = SDL_KEYUP;
    e.key.keysym.sym = k;
    return e;
}

SDL_Event windowEvent(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    for (Uint32 id = 1; id < 16; ++id)  // the player's only window
        if (SDL_GetWindowFromID(id)) e.window.windowID = id;
    return e;
}

std::vector<nlohmann::json> readTrace(const std::filesystem::path& path) {
    std::vector<nlohmann::json> out;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) out.push_back(nlohmann::json::parse(line));
    return out;
}

TEST(PlayerEvents, MouseKeysAndFocusPushedAsSdlEventsReachTheGameAndClosingQuits) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("belladora-player-events-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    player::PlayerOptions options;
    options.mute = true;
    options.tracePath = (dir / "trace.jsonl").string();
    options.recordPath = (dir / "recorded.script").string();
    player::Player p(options, player::Player::Clock::now());

    // The events arrive while the player runs, as a window system would deliver them.
    std::thread windowSystem([] {
        using namespace std::chrono_literals;
        std::this_thread::sleep_for(800ms);
        push(mouseButton(SDL_MOUSEBUTTONDOWN, 144, 192));
        std::this_thread::sleep_for(50ms);
        push(mouseMotion(200, 300));
        std::this_thread::sleep_for(50ms);
        push(mouseButton(SDL_MOUSEBUTTONUP, 200, 300));
        std::this_thread::sleep_for(50ms);
        // Back, then menu: the home screen's exit rule stays armed without ending the game.
        push(keyUp(SDLK_ESCAPE));
        push(keyUp(SDLK_m));
        std::this_thread::sleep_for(50ms);
        push(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
        std::this_thread::sleep_for(100ms);
        push(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
        std::this_thread::sleep_for(100ms);
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        push(quit);
    });
    const int status = p.run();
    windowSystem.join();
    EXPECT_EQ(status, 0);

    std::vector<nlohmann::json> inputs, appsflyer;
    for (auto& r : readTrace(dir / "trace.jsonl")) {
        if (r["kind"] == "input") inputs.push_back(r);
        if (r["kind"] == "appsflyer") appsflyer.push_back(r);
    }
    ASSERT_EQ(inputs.size(), 7u);
    // Window pixels (576 x 768, y down) become design points (768 x 1024, y up) at the pixel's centre.
    EXPECT_EQ(inputs[0]["type"], "down");
    EXPECT_NEAR(inputs[0]["x"].get<double>(), 144.5 * 768 / 576, 1e-3);
    EXPECT_NEAR(inputs[0]["y"].get<double>(), (768 - 192 - 0.5) * 1024 / 768, 1e-3);
    EXPECT_EQ(inputs[1]["type"], "move");
    EXPECT_EQ(inputs[2]["type"], "up");
    EXPECT_NEAR(inputs[2]["x"].get<double>(), 200.5 * 768 / 576, 1e-3);
    EXPECT_EQ(inputs[3]["key"], "back");
    EXPECT_EQ(inputs[4]["key"], "menu");
    EXPECT_EQ(inputs[5]["type"], "background");
    EXPECT_EQ(inputs[6]["type"], "foreground");
    // The lifecycle handlers ran: the background notice, then the launch tracking on return.
    std::vector<std::string> calls;
    for (auto& r : appsflyer) calls.push_back(r["call"]);
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls[calls.size() - 3], "background");
    EXPECT_EQ(calls[calls.size() - 2], "event");
    EXPECT_EQ(calls.back(), "trackAppLaunch");

    // What the player did is a script the simulator replays.
    std::ifstream recorded(dir / "recorded.script");
    std::string script((std::istreambuf_iterator<char>(recorded)), std::istreambuf_iterator<char>());
    EXPECT_NE(script.find("key menu"), std::string::npos);
    EXPECT_NE(script.find("background"), std::string::npos);
    std::filesystem::remove_all(dir);
}

}  // namespace
