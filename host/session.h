// One run of the game in a host: launch, frames of exactly 1/60 s, and the script commands applied.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/backend.h"
#include "engine/backends/headless/headless_backend.h"
#include "engine/events.h"
#include "engine/recorder.h"
#include "game/app/game_config.h"
#include "host/config_loader.h"
#include "host/frame_clock.h"
#include "host/json_line.h"
#include "host/key_names.h"
#include "host/script.h"
#include "host/trace_writer.h"
#include "platform/ads.h"

namespace host {

struct LaunchOptions {
    std::string assets;  // "" = the placeholder pack the build makes
    uint64_t seed = 1;
    platform::ads::ServiceOptions ads;
    // Particle emitters cost time and change no trace record, only the picture.
    bool particles = false;
    // Keep decoded images from one launch to the next in this process while the folder stays the same
    // and nothing failed to load (a fresh process would report that error again).
    bool keepDecodedImages = false;
    // A shown interstitial closes by itself after this many frames unless tapped first; 0 leaves closing
    // it to the ad service (set ads.interstitialClosesAtOnce to false for a host that shows it).
    uint64_t interstitialFrames = 0;
    engine::Backend* backend = nullptr;  // not owned; null: the headless stand-in
};

// Where a session's records go, each with the frame it happened in.
class TraceSink {
public:
    virtual ~TraceSink() = default;
    virtual void record(const engine::Record& record, uint64_t frame) = 0;
    // The input record of a touch ("down", "move" or "up" at design point x, y). By default it is built
    // and handed to record(); a sink that only writes it out may write it straight away.
    virtual void touch(const char* type, float x, float y, uint64_t frame);
    // A dump record, as its whole JSON line.
    virtual void dump(const std::string& line) = 0;
};

// The game in this process. There is one game per process (the engine's director is one object), so
// there is one session at a time.
class Session : engine::Recorder {
public:
    Session() = default;
    // The screens go while the records still reach the sink.
    ~Session() override;
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    void setSink(TraceSink* sink) { sink_ = sink; }
    // Screenshot commands go here (path, error); without one they fail.
    void setScreenshotWriter(std::function<bool(const std::string&, std::string&)> writer) {
        screenshot_ = std::move(writer);
    }
    // Called with every single command applied to the game (scripted or from a person), after it ran.
    void setCommandObserver(std::function<void(const ScriptCommand&)> observer) {
        observer_ = std::move(observer);
    }

    // Resets the engine and the services, runs the native entry point and the launch handler: the home
    // screen is running and no frame has run yet.
    void launch(const LaunchOptions& options, const game::GameConfig& config);
    // Starts the application again as a fresh process would (the sound switch and the look registry back
    // to their start values, then the same launch). The frame count goes on.
    void relaunch();

    // One frame of exactly 1/60 s: the ad clock, then the game. Nothing once the game has ended.
    void frame();
    uint64_t frameCount() const { return frame_; }
    bool ended() const;
    bool touchDown() const { return touching_; }

    // Commands, coordinates in the 768 x 1024 design frame (y up). They do nothing once the game has ended.
    void down(float x, float y);
    void move(float x, float y);
    void up(float x, float y);
    bool key(const std::string& name);  // false for an unknown name
    void background();
    void foreground();
    bool inBackground() const { return background_; }
    bool set(const std::string& name, int64_t value);  // false for an unknown name
    std::string dump();                                // the dump record's line, also sent to the sink
    bool screenshot(const std::string& path, std::string& error);

    // A single command (down, move, up, key, background, foreground, set, dump, screenshot) as a script
    // gives it. Returns 0, or 1 when it failed (error says why, with the script line).
    int apply(const ScriptCommand& command, std::string& error);

    // A touch of a person rather than a script: a press while the interstitial shows closes it, and that
    // press's moves and release go nowhere. Presses while a touch is down are ignored, and so is all of
    // a person's input while the game is in the background (a script's is its own business).
    void userDown(float x, float y);
    void userMove(float x, float y);
    void userUp(float x, float y);
    // A person's key; false when it did not reach the game (in the background, or an unknown name).
    bool userKey(const std::string& name);

    bool interstitialShowing() const;
    // Seconds until the shown interstitial closes by itself (interstitialFrames / 60 when none shows).
    double interstitialSecondsLeft() const;

private:
    void record(const engine::Record& r) override;
    void inputTouch(const char* type, float x, float y);
    void noteInterstitial();
    void observe(ScriptCommand::Kind kind, double a = 0, double b = 0, const std::string& text = {});

    LaunchOptions options_;
    engine::HeadlessBackend headless_;  // the backend when the options name none
    game::GameConfig config_;
    bool launched_ = false;
    TraceSink* sink_ = nullptr;
    std::function<bool(const std::string&, std::string&)> screenshot_;
    std::function<void(const ScriptCommand&)> observer_;
    uint64_t frame_ = 0;
    bool touching_ = false;
    bool swallowing_ = false;
    bool background_ = false;
    bool interstitialSeen_ = false;
    uint64_t interstitialSince_ = 0;
};

}  // namespace host
