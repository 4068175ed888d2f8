// The engine's frames against the hand-written SDL program (bench/baseline), interleaved in one run.
//
//   build/release/bench_frames_bench [ROUNDS [NAME...]]
//
// NAMEs keep only the rows whose name starts with one of them (home_frame, makeup_frame_opengl, ...), for
// a profiler's run of one screen.
// For each screen a first, untimed run of the game writes the quads of every frame the timed run will
// draw to a file, once; the baseline program loads the same image files itself and draws those frames,
// in three processes of its three kinds: everything redrawn (full), the still backdrop kept in a texture
// (cached) and only the changed tiles redrawn (tiles). Rounds alternate a batch of engine frames (update,
// draw list, drawing, with the painter's dirty rectangles, as the player's software path draws) with a
// batch of each kind of baseline frames of the same pictures on the same 768 x 1024 software target.
// One line a screen and kind: NAME_vs_KIND RATIO ENGINE_MS BASELINE_MS MEAN_RATIO, the ratio being that
// of the medians, then the quads and the largest difference of a colour channel between the two last
// pictures (0: the baseline draws exactly what the engine draws), with the processor time a frame cost
// each process (all its threads, so llvmpipe's on OpenGL) between them: cpu=ENGINE/BASELINE ms. Where a
// display exists (DISPLAY), the same screens again on OpenGL (NAME_opengl_vs_KIND): both sides draw into a
// texture of a hidden window's OpenGL renderer, present and wait for OpenGL to finish each frame. There the
// game draws whole frames, as the desktop player does into its window (whose back buffer keeps nothing), and
// only when the picture changed (a picture the same as the last one shown is not drawn again); the rows
// NAME_opengl_tiles_vs_KIND show what the painter does when its target keeps its pixels (a texture): only
// the changed tiles painted. The software rows run on one processor (BELLADORA_FRAMES_UNPINNED=1 leaves
// them where the scheduler puts them).
#include <SDL.h>
#include <SDL_image.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench/offscreen.h"
#include "engine/backends/sdl/sdl_backend.h"
#include "engine/director.h"
#include "engine/draw_list.h"
#include "game/screens/scenes.h"
#include "hosts/sim/simulator.h"

namespace {

namespace fs = std::filesystem;
using benchsupport::kHeight;
using benchsupport::kWidth;
using benchsupport::Offscreen;
constexpr int kFramesPerBatch = 10;

// The quads of one frame as the baseline reads them: image files by name, generated pixels as raw files.
class QuadFile {
public:
    explicit QuadFile(const fs::path& dir) : dir_(dir), out_(dir / "quads.txt") { out_.precision(9); }
    void add(const engine::DrawList& list);

private:
    fs::path dir_;
    std::ofstream out_;
    std::map<uint64_t, int> ids_;
};

void QuadFile::add(const engine::DrawList& list) {
    std::ofstream& out = out_;
    const fs::path& dir = dir_;
    if (ids_.empty()) out << "view " << list.viewWidth << " " << list.viewHeight << "\n";
    for (const engine::DrawQuad& q : list.quads) {
        if (!q.texture || ids_.count(q.texture->id)) continue;
        const int id = int(ids_.size());
        ids_[q.texture->id] = id;
        const engine::Texture& t = *q.texture;
        if (t.placeholder) {
            out << "texture " << id << " placeholder\n";
        } else if (!t.rgba.empty()) {
            const fs::path raw = dir / ("pixels-" + std::to_string(id) + ".rgba");
            std::ofstream(raw, std::ios::binary)
                .write(reinterpret_cast<const char*>(t.rgba.data()), std::streamsize(t.rgba.size()));
            out << "texture " << id << " pixels " << t.width << " " << t.height << " " << raw.string()
                << "\n";
        } else {
            out << "texture " << id << " file " << t.file << "\n";
        }
    }
    out << "frame\n";
    for (const engine::DrawQuad& q : list.quads) {
        out << "quad " << (q.texture ? ids_[q.texture->id] : -1) << " " << int(q.blend);
        for (const engine::DrawVertex& v : q.v)
            out << " " << v.x << " " << v.y << " " << v.u << " " << v.v << " " << int(v.r) << " " << int(v.g)
                << " " << int(v.b) << " " << int(v.a);
        out << "\n";
    }
}

// The baseline program, driven through its standard input and output.
class Baseline {
public:
    Baseline(const fs::path& quads, int width, int height, const std::string& kind, bool opengl) {
        const fs::path self = fs::read_symlink("/proc/self/exe");
        const std::string binary = (self.parent_path() / "belladora-baseline").string();
        int toChild[2], fromChild[2];
        if (pipe(toChild) != 0 || pipe(fromChild) != 0) throw std::runtime_error("no pipe");
        pid_ = fork();
        if (pid_ == 0) {
            dup2(toChild[0], 0);
            dup2(fromChild[1], 1);
            close(toChild[1]);
            close(fromChild[0]);
            const std::string w = std::to_string(width), h = std::to_string(height);
            const std::string assets = engine::Director::get().assetRoot();
            execl(binary.c_str(), binary.c_str(), quads.c_str(), assets.c_str(), w.c_str(), h.c_str(),
                  kind.c_str(), opengl ? "opengl" : "software", nullptr);
            _exit(127);
        }
        close(toChild[0]);
        close(fromChild[1]);
        in_ = fdopen(toChild[1], "w");
        out_ = fdopen(fromChild[0], "r");
    }
    ~Baseline() {
        std::fputs("quit\n", in_);
        std::fclose(in_);
        std::fclose(out_);
        int status = 0;
        waitpid(pid_, &status, 0);
    }
    std::string ask(const std::string& request) {
        std::fputs((request + "\n").c_str(), in_);
        std::fflush(in_);
        char line[256] = {};
        if (!std::fgets(line, sizeof line, out_)) throw std::runtime_error("the baseline program stopped");
        return line;
    }
    // The seconds the frames took; adds the processor seconds the program spent meanwhile to `cpu`.
    double seconds(int frames) {
        std::istringstream answer(ask("frames " + std::to_string(frames)));
        double wall = 0, processor = 0;
        answer >> wall >> processor;
        cpu += processor;
        return wall;
    }
    double cpu = 0;

private:
    pid_t pid_ = -1;
    FILE* in_ = nullptr;
    FILE* out_ = nullptr;
};

// A texture of a hidden window's OpenGL renderer, the target of the OpenGL rows (a display is needed).
struct GlTarget {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    void (*finish)() = nullptr;  // glFinish: a frame's time covers its drawing, not only handing it over
    bool open() {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
        window = SDL_CreateWindow("frames", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        renderer = window
                       ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE)
                       : nullptr;
        texture = renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                               kWidth, kHeight)
                           : nullptr;
        finish = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFinish"));
        return texture && SDL_SetRenderTarget(renderer, texture) == 0;
    }
    ~GlTarget() {
        if (texture) SDL_DestroyTexture(texture);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
    }
};

// The game running headless with a screen up, drawing into an offscreen picture (software) or into an
// OpenGL texture.
struct Game {
    Offscreen target;
    GlTarget gl;
    bool opengl = false;
    std::unique_ptr<sim::Simulator> sim;
    std::unique_ptr<engine::sdl::SdlBackend> backend;
    explicit Game(bool useOpenGl) : opengl(useOpenGl) {
        sim::SimOptions options;
        options.particles = true;
        sim = std::make_unique<sim::Simulator>(options);
        sim->setKeepTrace(false);
        if (opengl && !gl.open())
            throw std::runtime_error(std::string("no OpenGL target: ") + SDL_GetError());
        backend =
            opengl ? std::make_unique<engine::sdl::SdlBackend>(gl.renderer, nullptr, SDL_PIXELFORMAT_ARGB8888)
                   : std::make_unique<engine::sdl::SdlBackend>(target.renderer, nullptr,
                                                               target.surface->format->format);
        engine::Director::get().setBackend(backend.get());
    }
    ~Game() {
        sim.reset();
        engine::Director::get().setBackend(nullptr);
    }
    void finishFrame() {
        if (opengl && gl.finish) gl.finish();
    }
    // The last picture in RGBA32; freed by the caller.
    SDL_Surface* picture() {
        if (!opengl) return SDL_DuplicateSurface(target.surface);
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGBA32);
        if (s) SDL_RenderReadPixels(gl.renderer, nullptr, SDL_PIXELFORMAT_RGBA32, s->pixels, s->pitch);
        return s;
    }
    void play(const std::string& scriptFile, int untilLine) {
        std::ifstream in(scriptFile);
        std::stringstream text;
        text << in.rdbuf();
        std::vector<sim::ScriptCommand> script;
        std::string error;
        if (!sim::parseScript(text.str(), script, error)) throw std::runtime_error(scriptFile + ": " + error);
        for (const auto& c : script) {
            if (c.line >= untilLine) break;
            if (c.kind != sim::ScriptCommand::Kind::Screenshot) sim->runCommand(c, error);
        }
    }
};

struct Screen {
    std::string name;
    std::function<void(Game&)> setUp;
    std::function<void(Game&, int)> frame;  // one frame, the n-th of the run
};

// Processor seconds of this process so far, every thread (llvmpipe's too).
double processorSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

double mean(const std::vector<double>& v) {
    double sum = 0;
    for (double x : v) sum += x;
    return v.empty() ? 0 : sum / double(v.size());
}

// Largest difference of one channel between the engine's picture and the baseline's.
int largestDifference(SDL_Surface* engine, const fs::path& png) {
    SDL_Surface* loaded = IMG_Load(png.c_str());
    if (!loaded) return 256;
    SDL_Surface* b = SDL_ConvertSurfaceFormat(loaded, engine->format->format, 0);
    SDL_FreeSurface(loaded);
    int worst = 0;
    for (int y = 0; y < kHeight; ++y) {
        const auto* p = static_cast<const uint8_t*>(engine->pixels) + y * engine->pitch;
        const auto* q = static_cast<const uint8_t*>(b->pixels) + y * b->pitch;
        for (int x = 0; x < kWidth * 4; ++x)
            if (x % 4 != 3) worst = std::max(worst, std::abs(int(p[x]) - int(q[x])));
    }
    SDL_FreeSurface(b);
    return worst;
}

constexpr int kWarmUpFrames = 30;  // every image uploaded

// The frames of the timed run, from a run of its own (the game runs the same way every time).
void writeFrames(const Screen& screen, int rounds, const fs::path& work) {
    Game game(false);
    game.backend->setDrawing(false);
    screen.setUp(game);
    QuadFile file(work);
    int n = 0;
    for (int i = 0; i < kWarmUpFrames; ++i) screen.frame(game, n++);
    for (int i = 0; i < rounds * kFramesPerBatch; ++i) {
        screen.frame(game, n++);
        engine::DrawList list;
        engine::Director::get().buildDrawList(list);
        file.add(list);
    }
}

// The software rows run the game and the three programs on one processor, the one this process is on, so
// that where the scheduler puts each process (beside a busy neighbour on a shared core, or not) weighs on
// both sides alike; the OpenGL rows leave them free, as llvmpipe draws on many threads.
class OneProcessor {
public:
    explicit OneProcessor(bool on) {
        const int cpu = sched_getcpu();
        if (!on || cpu < 0 || sched_getaffinity(0, sizeof before_, &before_) != 0) return;
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(cpu, &one);
        pinned_ = sched_setaffinity(0, sizeof one, &one) == 0;
    }
    ~OneProcessor() {
        if (pinned_) sched_setaffinity(0, sizeof before_, &before_);
    }

private:
    cpu_set_t before_{};
    bool pinned_ = false;
};

void compare(const Screen& screen, int rounds, const fs::path& work, bool opengl, bool tiles) {
    const OneProcessor pin(!opengl && !std::getenv("BELLADORA_FRAMES_UNPINNED"));
    writeFrames(screen, rounds, work);
    Game game(opengl);
    game.backend->painter().setDirtyRects(tiles);
    screen.setUp(game);
    int n = 0;
    for (int i = 0; i < kWarmUpFrames; ++i) screen.frame(game, n++);
    const std::vector<std::string> kinds = {"full", "cached", "tiles"};
    std::vector<std::unique_ptr<Baseline>> baselines;
    for (const std::string& kind : kinds) {
        baselines.push_back(std::make_unique<Baseline>(work / "quads.txt", kWidth, kHeight, kind, opengl));
        baselines.back()->seconds(1);  // its images uploaded too, and its next frame is the engine's next one
    }
    engine::DrawList first;
    engine::Director::get().buildDrawList(first);
    std::vector<double> engineMs;
    std::vector<std::vector<double>> baselineMs(baselines.size());
    for (auto& b : baselines) b->cpu = 0;
    double engineCpu = 0;
    for (int r = 0; r < rounds; ++r) {
        const double cpuStart = processorSeconds();
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kFramesPerBatch; ++i) {
            screen.frame(game, n++);
            game.finishFrame();
        }
        engineMs.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() /
            kFramesPerBatch);
        engineCpu += processorSeconds() - cpuStart;
        const int frames = r == 0 ? kFramesPerBatch - 1 : kFramesPerBatch;
        for (size_t k = 0; k < baselines.size(); ++k)
            baselineMs[k].push_back(baselines[k]->seconds(frames) * 1000.0 / frames);
    }
    engine::DrawList last;
    engine::Director::get().buildDrawList(last);
    const double e = median(engineMs);
    for (size_t k = 0; k < baselines.size(); ++k) {
        // The same last picture on both sides.
        const fs::path png = work / ("baseline-" + kinds[k] + ".png");
        baselines[k]->ask("save " + png.string());
        SDL_Surface* picture = game.picture();
        const int diff = picture ? largestDifference(picture, png) : 256;
        SDL_FreeSurface(picture);
        const double b = median(baselineMs[k]);
        const double frames = double(rounds * kFramesPerBatch);
        std::printf("%s%s_vs_%s %.3f %.3f %.3f %.3f quads=%zu..%zu cpu=%.3f/%.3fms maxdiff=%d\n",
                    screen.name.c_str(), opengl ? (tiles ? "_opengl_tiles" : "_opengl") : "",
                    kinds[k].c_str(), e / b, e, b, mean(engineMs) / mean(baselineMs[k]), first.quads.size(),
                    last.quads.size(), engineCpu * 1000 / frames, baselines[k]->cpu * 1000 / (frames - 1),
                    diff);
    }
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 21;
    const std::vector<std::string> only(argv + std::min(argc, 2), argv + argc);
    auto wanted = [&](const Screen& s, bool opengl) {
        const std::string row = s.name + (opengl ? "_opengl" : "") + "_vs";
        return only.empty() || std::any_of(only.begin(), only.end(),
                                           [&](const std::string& o) { return row.rfind(o, 0) == 0; });
    };
    const std::string demo = std::string(BELLADORA_SOURCE_DIR) + "/tools/demo/demo.script";
    const fs::path work = fs::temp_directory_path() / ("belladora-frames-" + std::to_string(getpid()));
    fs::create_directories(work);
    // The spa's fifth page after the four masks: ten clean-star effects sparkling over the face, the
    // tweezers held over an eyebrow (the demo's lines up to the first move).
    constexpr int kSpaTweezersLine = 41;
    const std::vector<Screen> screens = {
        {"makeup_frame",
         [](Game& g) {
             engine::Director::get().replaceScene(game::createMakeUpSceneScene());
             g.sim->frames(62);
         },
         [](Game& g, int) { g.sim->frames(1); }},
        {"spa_busiest_frame", [&](Game& g) { g.play(demo, kSpaTweezersLine); },
         [](Game& g, int n) {
             g.sim->move(n % 2 ? 400.0f : 440.0f, 640.0f);  // rubbing to and fro
             g.sim->frames(1);
         }},
        {"spa_finger_still_frame", [&](Game& g) { g.play(demo, kSpaTweezersLine); },
         [](Game& g, int) { g.sim->frames(1); }},
        {"home_frame",
         [](Game& g) {
             engine::Director::get().replaceScene(game::createHelloWorldScene());
             g.sim->frames(62);
         },
         [](Game& g, int) { g.sim->frames(1); }},
    };
    try {
        for (const Screen& s : screens)
            if (wanted(s, false)) compare(s, rounds, work, false, true);
        // Where a display with OpenGL exists, the same on OpenGL.
        const char* display = std::getenv("DISPLAY");
        bool opengl =
            display && *display &&
            std::any_of(screens.begin(), screens.end(), [&](const Screen& s) { return wanted(s, true); });
        if (opengl) {
            GlTarget probe;
            opengl = probe.open();
            if (!opengl) std::cerr << "bench_frames_bench: no OpenGL rows: " << SDL_GetError() << "\n";
        }
        if (opengl)
            for (const Screen& s : screens)
                if (wanted(s, true)) {
                    compare(s, rounds, work, true, false);
                    compare(s, rounds, work, true, true);
                }
    } catch (const std::exception& e) {
        std::cerr << "bench_frames_bench: " << e.what() << "\n";
        fs::remove_all(work);
        return 1;
    }
    fs::remove_all(work);
    return 0;
}
