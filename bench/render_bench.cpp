// Drawing costs: a makeup-screen frame, finished effects, and the player's start-up (the comparison with
// a hand-written SDL program is bench_frames_bench).
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "bench/offscreen.h"
#include "engine/backends/sdl/sdl_backend.h"
#include "engine/director.h"
#include "engine/draw_list.h"
#include "engine/particles.h"
#include "game/screens/scenes.h"
#include "hosts/sim/simulator.h"

namespace {

using benchsupport::kHeight;
using benchsupport::kWidth;
using benchsupport::Offscreen;
constexpr const char* kFiniteEffect = "Clean Stars.plist";

// The game launched headless with its makeup screen running and drawing into an offscreen picture.
struct MakeupScreen {
    // Members are destroyed in reverse order, so the renderer and surface in here outlive the
    // backend that draws through them.
    Offscreen target;
    std::unique_ptr<sim::Simulator> sim;
    std::unique_ptr<engine::sdl::SdlBackend> backend;

    explicit MakeupScreen(int finishedEffects = 0) {
        sim::SimOptions options;
        options.particles = true;
        sim = std::make_unique<sim::Simulator>(options);
        sim->setKeepTrace(false);
        backend = std::make_unique<engine::sdl::SdlBackend>(target.renderer, nullptr,
                                                            target.surface->format->format);
        auto& director = engine::Director::get();
        director.setBackend(backend.get());
        director.replaceScene(game::createMakeUpSceneScene());
        // These frames run before addFinishedEffects asks the simulator for its current screen,
        // because the scene was only just handed to the director.
        sim->frames(2);
        if (finishedEffects > 0) addFinishedEffects(finishedEffects);
        sim->frames(60);  // textures uploaded, the opening moves under way
    }
    // The simulator goes first, while the director still has a backend. The director's raw pointer
    // is then cleared before the backend member is destroyed.
    ~MakeupScreen() {
        sim.reset();
        engine::Director::get().setBackend(nullptr);
    }
    void addFinishedEffects(int n) {
        engine::Layer* layer = sim->screen();
        for (int i = 0; i < n; ++i) {
            auto* e = layer->addChild(engine::ParticleSystem::create(kFiniteEffect), 100);
            // Lays the effects out in rows of 40, 12 units apart: i = 85 gives column 5, row 2, so
            // (60, 24).
            e->setPosition(float(i % 40) * 12.0f, float(i / 40) * 12.0f);
            // Plays the effect out by hand in coarse steps, stopping once it finishes and after at
            // most 600 steps, or 60 simulated seconds.
            for (int k = 0; k < 600 && !e->isFinished(); ++k) e->advance(0.1f);
        }
    }
};

// The engine's frame: update, draw list, batched geometry.
void BM_MakeupFrame(benchmark::State& state) {
    MakeupScreen screen;
    for (auto _ : state) screen.sim->frames(1);
    // Read once after the loop, so it describes the last frame and not a sum.
    state.counters["drawCalls"] = screen.backend->painter().lastDrawCalls();
}
BENCHMARK(BM_MakeupFrame)->Unit(benchmark::kMicrosecond);

// The makeup frame with a thousand effects that have run out, as a long session leaves them behind.
void BM_MakeupFrame_1000FinishedEffects(benchmark::State& state) {
    MakeupScreen screen(1000);
    for (auto _ : state) screen.sim->frames(1);
}
BENCHMARK(BM_MakeupFrame_1000FinishedEffects)->Unit(benchmark::kMicrosecond);

// Looks for the player beside the running benchmark. If the link can't be read, the path is empty
// and the result is the bare relative name.
std::string playerBinary() {
    std::error_code ec;
    auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return (self.parent_path() / "belladora").string();
}

// From starting the player to its first picture on screen, with a script that does nothing.
void BM_PlayerStartToFirstFrame(benchmark::State& state) {
    const std::string binary = playerBinary();
    if (!std::filesystem::exists(binary)) {
        state.SkipWithError("the player is not built next to the benchmark");
        return;
    }
    // The last argument 0 keeps a video driver that the caller has already chosen; the child
    // inherits the setting.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "dummy", 0);
    const auto script =
        std::filesystem::temp_directory_path() / ("belladora-empty-" + std::to_string(getpid()));
    // The temporary stream closes at the end of this statement, so the script is on disk before a
    // player starts.
    std::ofstream(script) << "# nothing\n";
    double reported = 0;
    for (auto _ : state) {
        int pipeFd[2];
        if (pipe(pipeFd) != 0) {
            state.SkipWithError("no pipe");
            break;
        }
        // Taken before the fork, so process creation and loading count towards the result.
        const auto start = std::chrono::steady_clock::now();
        pid_t pid = fork();
        if (pid == 0) {
            dup2(pipeFd[1], 2);
            close(pipeFd[0]);
            execl(binary.c_str(), binary.c_str(), "--mute", "--replay", script.c_str(), nullptr);
            // Reached only if exec fails. _exit skips the exit handlers and stdio buffers copied
            // from the parent, which then reads end of file and reports no frame.
            _exit(127);
        }
        // Without this the parent would hold a write end itself and the read loop would never see
        // end of file.
        close(pipeFd[1]);
        FILE* err = fdopen(pipeFd[0], "r");
        char line[512];
        double seen = -1;
        // Reads on after the match until the pipe closes, so the player can keep writing while it
        // shuts down.
        while (std::fgets(line, sizeof line, err)) {
            double ms = 0;
            if (std::sscanf(line, "belladora: first frame drawn after %lf ms", &ms) == 1) {
                seen = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                reported = ms;
            }
        }
        std::fclose(err);
        int status = 0;
        waitpid(pid, &status, 0);
        if (seen < 0) {
            state.SkipWithError("the player drew no frame");
            break;
        }
        // Only the time up to the first-frame line counts; shutdown and the wait for the child are
        // left out.
        state.SetIterationTime(seen);
    }
    // The player's own figure from the last launch that reported one, not an average.
    state.counters["reportedMs"] = reported;
    std::filesystem::remove(script);
}
BENCHMARK(BM_PlayerStartToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
