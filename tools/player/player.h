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
#include "tools/player/player_options.h"
#include "tools/player/player_recorder.h"
#include "tools/player/script_writer.h"
#include "tools/sim/simulator.h"

namespace player {

// One step of a replay: a command delivered between frames, or a number of frames to run.
struct ReplayOp {
    bool frames = false;
    uint64_t count = 0;           // frames to run
    sim::ScriptCommand command;   // Down, Move, Up, Key, Background, Foreground, Set, Dump, Screenshot
};

// Expands taps, drags and waits into single commands and frame runs, as the simulator performs them.
std::vector<ReplayOp> expandScript(const std::vector<sim::ScriptCommand>& script);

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
    void noteInterstitial();  // starts the interstitial's own countdown when one is shown
    bool replayCommands();    // runs the commands due before the next frame; false once the script is over
    bool apply(const sim::ScriptCommand& c);

    // Input as the simulator delivers it, recorded in the trace and the recording.
    void touch(const char* type, float x, float y);
    void key(const std::string& name);
    void background();
    void foreground();

    SDL_FPoint windowToDesign(int x, int y) const;
    bool captureWindow(const std::string& path, std::string& error);
    std::string nextScreenshotName() const;

    PlayerOptions options_;
    Clock::time_point processStart_;
    uint64_t frame_ = 0;
    PlayerRecorder recorder_{&frame_};
    ScriptWriter writer_;
    std::ofstream trace_;
    std::vector<ReplayOp> replay_;
    size_t replayAt_ = 0;
    uint64_t replayFramesDone_ = 0;
    bool replaying_ = false;

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<engine::AudioBackend> audio_;
    std::unique_ptr<engine::sdl::SdlBackend> backend_;
    bool sdlStarted_ = false;

    bool quit_ = false;
    int status_ = 0;
    bool touching_ = false;
    bool swallowing_ = false;     // a press that closed the interstitial: its moves and release go nowhere
    bool inBackground_ = false;
    bool outlines_ = false;
    bool screenshotAsked_ = false;
    uint64_t interstitialSince_ = 0;
    bool interstitialSeen_ = false;
};

}  // namespace player
