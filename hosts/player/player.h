// The desktop player: a window running the game in real time with the same frames as the simulator.
#pragma once

#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/backends/sdl/sdl_backend.h"
#include "engine/draw_list.h"
#include "host/host.h"
#include "host/output_file.h"
#include "hosts/player/player_options.h"
#include "hosts/player/player_recorder.h"
#include "hosts/player/script_writer.h"

namespace player {

class Player {
public:
    using Clock = std::chrono::steady_clock;
    Player(PlayerOptions options, Clock::time_point processStart);
    ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // Runs until the window closes, the game ends or the replay is over: start(), tick() until it says
    // stop, finish(). Returns the exit status: 0, 2 for a bad configuration, script or output file
    // (nothing runs), 1 for any other failure (a window that cannot open, an output that cannot be written).
    int run();

    // The steps of run(), for a platform loop of its own. start() returns 0 when the game runs (anything
    // else is the exit status, and nothing runs).
    int start();
    // One turn of the platform's loop: the events, the frames the clock owes (each exactly 1/60 s), and a
    // drawing when the picture changed. It waits for events only while the window is hidden, and for the
    // next frame's time when there is nothing to draw. False once the player is done.
    bool tick();
    // Closes the window and the files; the exit status.
    int finish();

    // --- for tests and the measurements
    uint64_t framesDrawn() const { return framesDrawn_; }
    uint64_t gameFrames() const { return session_.frameCount(); }
    bool paused() const { return paused_; }  // hidden, minimised or unfocused: nothing drawn
    bool audioPaused() const { return !pausedAudio_.empty(); }
    host::ViewMapping mapping() const;
    SDL_Window* window() const { return window_; }

private:
    int prepare();  // everything that is checked before a window opens
    bool openWindow(std::string& error);
    void launch();
    void closeDown();

    void handleEvent(const SDL_Event& e);
    void handleWindowEvent(const SDL_WindowEvent& e);
    void step();         // one frame of exactly 1/60 s
    bool replayFrame();  // the commands due before the next frame and that frame; false once over
    void drawIfChanged();
    void renderPicture(const engine::DrawList& list);
    void takeScreenshot();  // F12
    void setPaused(bool paused);
    void pauseAudioOutput(bool pause);
    void toggleFullscreen();
    void noteFrameTime(Clock::time_point now);

    engine::Vec2 windowToDesign(float x, float y) const;
    void userTouch(char phase, float windowX, float windowY);
    // Whether a person's press or key may reach the game now. A press on a window shown again brings the
    // game back to the foreground, and goes no further itself: nothing reaches the game until it drew.
    bool pressReachesGame();
    // The release of the touch held when the game went away, delivered once it drew again.
    void releaseHeldTouch();
    bool captureWindow(const std::string& path, std::string& error);
    std::string nextScreenshotName() const;
    bool checkOutputs();
    int openOutputs();  // part of prepare(): every output checked and opened, or none

    PlayerOptions options_;
    Clock::time_point processStart_;
    host::Session session_;
    game::GameConfig config_;
    host::RunFiles files_;  // every input and output of the run, for as long as it runs
    PlayerRecorder recorder_;
    ScriptWriter writer_;
    host::OutputFile trace_;
    std::unique_ptr<host::ScriptPlayer> replay_;
    bool replaying_ = false;

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<engine::AudioBackend> audio_;
    std::unique_ptr<engine::sdl::SdlBackend> backend_;
    bool sdlStarted_ = false;
    bool started_ = false;

    Clock::time_point last_;
    double owed_ = 0;
    bool quit_ = false;
    int status_ = 0;
    bool outputFailed_ = false;  // reported once
    bool outlines_ = false;
    bool screenshotAsked_ = false;
    bool fullscreen_ = false;
    int windowedW_ = 0, windowedH_ = 0, windowedX_ = 0, windowedY_ = 0;

    // A person's touch comes from the mouse or from the first finger down, never both at once.
    enum class Pointer { None, Mouse, Finger };
    Pointer pointer_ = Pointer::None;
    SDL_TouchID touchId_ = 0;
    SDL_FingerID fingerId_ = 0;

    bool paused_ = false;
    bool minimised_ = false, hidden_ = false, unfocused_ = false;
    bool awaitingDraw_ = false;     // back in the foreground, nothing drawn yet: no input reaches the game
    bool releaseWaiting_ = false;   // the held touch was released while the game could not take it
    engine::Vec2 lastTouch_{0, 0};  // where the person's touch last reached the game (design frame)
    std::vector<SDL_AudioDeviceID> pausedAudio_;

    // What was drawn last, so a frame that changes nothing is not drawn again.
    engine::DrawList drawn_;
    std::string drawnOverlay_;
    bool redraw_ = true;
    bool partialPresent_ = false;  // only the changed rectangles are shown (the software renderer)
    uint64_t framesDrawn_ = 0;
    Clock::time_point lastDrawn_{};
    host::OutputFile frameLog_;
    double drawMs_ = 0;  // how long the last picture took to draw and present
};

}  // namespace player
