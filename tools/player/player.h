// The desktop player: a window running the game in real time with the same frames as the simulator.
#pragma once

#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/backends/sdl/sdl_backend.h"
#include "host/host.h"
#include "tools/player/player_options.h"
#include "tools/player/player_recorder.h"
#include "tools/player/script_writer.h"

namespace player {

class Player {
public:
    using Clock = std::chrono::steady_clock;
    Player(PlayerOptions options, Clock::time_point processStart);
    ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // Runs until the window closes, the game ends or the replay is over. Returns the exit status:
    // 0, 2 for a bad configuration, script or output file (nothing runs), 1 for any other failure.
    int run();

private:
    int prepare();            // everything that is checked before a window opens
    bool openWindow(std::string& error);
    void launch();
    void closeDown();

    void pollEvents();
    void handleEvent(const SDL_Event& e);
    void step();              // one frame of exactly 1/60 s
    void draw();
    bool replayFrame();       // the commands due before the next frame and that frame; false once over

    host::ViewMapping mapping() const;
    engine::Vec2 windowToDesign(float x, float y) const;
    bool captureWindow(const std::string& path, std::string& error);
    std::string nextScreenshotName() const;

    PlayerOptions options_;
    Clock::time_point processStart_;
    host::Session session_;
    game::GameConfig config_;
    PlayerRecorder recorder_;
    ScriptWriter writer_;
    std::ofstream trace_;
    std::unique_ptr<host::ScriptPlayer> replay_;
    bool replaying_ = false;

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<engine::AudioBackend> audio_;
    std::unique_ptr<engine::sdl::SdlBackend> backend_;
    bool sdlStarted_ = false;

    bool quit_ = false;
    int status_ = 0;
    bool outlines_ = false;
    bool screenshotAsked_ = false;
};

}  // namespace player
