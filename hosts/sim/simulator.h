// The headless simulator: runs the game frame by frame from script commands and writes the trace.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "engine/node.h"
#include "engine/recorder.h"
#include "host/host.h"

namespace sim {

struct SimOptions {
    std::string assets;      // "" = the placeholder pack the build makes
    std::string configPath;  // "" = the built-in defaults
    uint64_t seed = 1;
    double adInitDelay = 0.5;
    double adLoadDelay = 1.0;
    bool adFail = false;
    bool adInitNever = false;
    // Particle emitters advance only when asked: they change no trace record, only the picture, so the
    // command-line host turns them on for scripts that take screenshots.
    bool particles = false;
};

// The script reader and the mapping live in the host layer; the simulator's names stay for its users.
using host::checkScript;
using host::designToView;
using host::parseScript;
using host::ScriptCommand;

class Simulator {
public:
    // Resets the engine and the services, installs the trace recorder, runs the native entry point and
    // the launch handler: the home screen is running and no frame has run (frame 0).
    // Throws std::runtime_error when the configuration cannot be loaded.
    explicit Simulator(const SimOptions& options = {});
    ~Simulator();

    // Trace records also go to this stream as they happen (null: only kept in memory).
    void setTraceStream(std::ostream* out);
    const std::vector<std::string>& traceLines() const;

    // Commands, coordinates in the 768 x 1024 design frame. They do nothing once the game has ended.
    void down(float x, float y);
    void move(float x, float y);
    void up(float x, float y);
    void tap(float x, float y);
    void drag(float x1, float y1, float x2, float y2, int n);
    void frames(int n);
    void wait(double seconds);
    void key(const std::string& name);  // "back", "menu", "enter"
    void background();
    void foreground();
    bool set(const std::string& name, int64_t value);  // false for an unknown name
    std::string dump();                                // the dump record's JSON line (also traced)
    bool screenshot(const std::string& path, std::string& error);
    // Draws the frame as a screenshot would, into nothing: the drawing code run without writing a file.
    bool drawFrame(std::string& error);
    // Runs a checked script; returns the exit status (0, or 1 on a failure such as a screenshot error;
    // 2 when screenshots are not available in this build, which makes the script unusable).
    int run(const std::vector<ScriptCommand>& script, std::string& error);
    // Runs one command of a checked script (nothing once the game has ended); same statuses as run().
    int runCommand(const ScriptCommand& command, std::string& error);

    // Starts the application again as a fresh process would: the sound switch and the look registry back
    // to their start values, then the same resets and launch as construction. f and t go on counting.
    void relaunch();
    // Whether traceLines() keeps the lines (default true); the stream and the observer get them anyway.
    void setKeepTrace(bool keep);
    // Called with every trace record as it is written (null to remove).
    void setRecordObserver(std::function<void(const engine::Record& record)> observer);

    bool ended() const;
    bool touchDown() const;
    uint64_t frame() const;

    // Inspection for tests.
    engine::Layer* screen() const;  // the running screen's layer (outgoing during a fade)
    std::string screenClass() const;
    engine::Node* node(const std::string& name) const;  // by dump name under the running screen, or null
    engine::StateList state() const;
    std::vector<std::string> timers() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace sim
