// The browser build: the game in the page's canvas, one step per animation frame, frames of exactly
// 1/60 s owed by the clock. The page (tools/web/page) sizes the canvas, turns the browser's back and the
// page's visibility into the game's back key and background/foreground, and reads the trace.
#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/backends/sdl/quad_painter.h"
#include "engine/director.h"
#include "engine/draw_list.h"
#include "platform/ads.h"
#include "tools/player/overlays.h"
#include "tools/player/player.h"
#include "tools/sim/simulator.h"
#include "tools/web/letterbox.h"

namespace {

constexpr double kFrameMs = 1000.0 / 60.0;
// At most this many frames catch up after a stall (a slow phone, a busy tab), so the game never jumps.
constexpr int kMaxFramesPerStep = 3;

struct Web {
    std::unique_ptr<sim::Simulator> game;
    std::ostringstream trace;
    bool tracing = false;
    bool stats = false;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<engine::sdl::QuadPainter> painter;
    std::vector<player::ReplayOp> replay;
    size_t replayAt = 0;
    uint64_t replayFramesDone = 0;
    bool replaying = false;
    int framesPerStep = 0;  // with a script: this many frames each animation frame (0: the clock's pace)
    double last = 0, owed = 0;
    bool firstDrawn = false;
    bool touching = false;
};

Web web;

void showError(const std::string& text) {
    EM_ASM({ window.belladoraError && window.belladoraError(UTF8ToString($0)); }, text.c_str());
}

// Hands the records written since the last call to the page (window.belladoraTrace with ?trace=1).
void flushTrace() {
    if (!web.tracing) return;
    std::string text = web.trace.str();
    if (text.empty()) return;
    web.trace.str("");
    EM_ASM({ window.belladoraTraceLines && window.belladoraTraceLines(UTF8ToString($0)); }, text.c_str());
}

// The page sizes the canvas's drawing buffer to the viewport times the device pixel ratio.
void canvasSize(int& w, int& h) {
    if (emscripten_get_canvas_element_size("#canvas", &w, &h) != EMSCRIPTEN_RESULT_SUCCESS || w < 1 || h < 1)
        SDL_GetRendererOutputSize(web.renderer, &w, &h);
}

Letterbox currentLetterbox() {
    int w = 1, h = 1;
    canvasSize(w, h);
    return Letterbox(w, h);
}

void draw() {
    int cw = 1, ch = 1, ww = 0, wh = 0;
    canvasSize(cw, ch);
    // SDL's renderer draws for the window's size: keep it the canvas's.
    SDL_GetWindowSize(web.window, &ww, &wh);
    if (ww != cw || wh != ch) {
        SDL_SetWindowSize(web.window, cw, ch);
        SDL_PumpEvents();
    }
    const Letterbox box(cw, ch);
    // Viewports are always given: the canvas changes size behind SDL's back.
    const SDL_Rect all{0, 0, cw, ch};
    SDL_RenderSetViewport(web.renderer, &all);
    SDL_SetRenderDrawBlendMode(web.renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(web.renderer, 0, 0, 0, 255);
    SDL_RenderClear(web.renderer);
    const SDL_Rect r{box.picture().x, box.picture().y, box.picture().w, box.picture().h};
    SDL_RenderSetViewport(web.renderer, &r);
    engine::DrawList list;
    engine::Director::get().buildDrawList(list);
    web.painter->draw(list, r.w, r.h);
    player::drawAdStandIns(web.renderer, r.w, r.h, 3.0);
    SDL_RenderPresent(web.renderer);
    if (!web.firstDrawn) {
        web.firstDrawn = true;
        EM_ASM({ window.belladoraFirstFrame && window.belladoraFirstFrame(); });
    }
}

// A screenshot line of a script: the picture drawn into the canvas, handed to the page by name.
void screenshot(const std::string& name) {
    draw();
    EM_ASM({ window.belladoraShot && window.belladoraShot(UTF8ToString($0)); }, name.c_str());
}

void touch(const char* type, float x, float y) {
    if (!web.game || web.game->ended()) return;
    if (type[0] == 'd') {
        if (web.touching) return;
        web.touching = true;
        web.game->down(x, y);
    } else if (!web.touching) {
        return;
    } else if (type[0] == 'm') {
        web.game->move(x, y);
    } else {
        web.touching = false;
        web.game->up(x, y);
    }
}

// u, v: the point as a fraction of the canvas's box.
void touchAt(const char* type, float u, float v) {
    if (web.replaying) return;  // the script is the only input of a replay
    const engine::Vec2 p = currentLetterbox().design(u, v);
    touch(type, p.x, p.y);
}

// Applies the script's commands due before the next frame; false once the script is over or failed.
bool replayCommands() {
    using Kind = sim::ScriptCommand::Kind;
    while (web.replayAt < web.replay.size()) {
        const player::ReplayOp& op = web.replay[web.replayAt];
        if (op.frames) {
            if (web.replayFramesDone < op.count) return true;
            web.replayFramesDone = 0;
            ++web.replayAt;
            continue;
        }
        ++web.replayAt;
        if (op.command.kind == Kind::Screenshot) {
            screenshot(op.command.text);
            continue;
        }
        std::string error;
        if (web.game->runCommand(op.command, error) != 0) {
            showError("script: " + error);
            return false;
        }
        if (web.game->ended()) return false;
    }
    return false;
}

void finishReplay() {
    web.replaying = false;
    flushTrace();
    EM_ASM({ window.belladoraScriptDone && window.belladoraScriptDone(); });
}

bool runFrame() {
    if (web.replaying && !replayCommands()) {
        finishReplay();
        return false;
    }
    web.game->frames(1);
    if (web.replaying) ++web.replayFramesDone;
    return true;
}

void step() {
    const double now = emscripten_get_now();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // input comes from the page (belladora_touch, belladora_key): SDL's queue is only drained
    }
    if (!web.game || web.game->ended()) return;

    int frames = 0;
    if (web.replaying && web.framesPerStep > 0) {
        frames = web.framesPerStep;
    } else {
        web.owed = std::min(web.owed + (now - web.last), kMaxFramesPerStep * kFrameMs);
        frames = int(web.owed / kFrameMs);
        web.owed -= frames * kFrameMs;
    }
    web.last = now;
    const double start = emscripten_get_now();
    for (int i = 0; i < frames && web.game && !web.game->ended(); ++i)
        if (!runFrame()) break;
    if (frames > 0) draw();
    EM_ASM({ window.belladoraFrame = $0; }, double(web.game->frame()));
    if (web.stats && frames > 0)
        EM_ASM({ window.belladoraFrameWork && window.belladoraFrameWork($0, $1); }, emscripten_get_now() - start,
               frames);
    flushTrace();
}

bool readFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    return true;
}

}  // namespace

// Called by the page.
extern "C" {

EMSCRIPTEN_KEEPALIVE void belladora_background() {
    if (web.game && !web.replaying) web.game->background();
    flushTrace();
}

EMSCRIPTEN_KEEPALIVE void belladora_foreground() {
    if (web.game && !web.replaying) web.game->foreground();
    web.last = emscripten_get_now();  // no catching up on the time spent hidden
    web.owed = 0;
    flushTrace();
}

// The first pointer on the canvas (a finger or the mouse's left button): 0 down, 1 move, 2 up, at a
// fraction of the canvas's box (y down).
EMSCRIPTEN_KEEPALIVE void belladora_touch(int type, float u, float v) {
    touchAt(type == 0 ? "down" : type == 1 ? "move" : "up", u, v);
    flushTrace();
}

// The browser's back and Escape, as the phone's back key; 1 is the menu key.
EMSCRIPTEN_KEEPALIVE void belladora_key(int which) {
    if (web.game && !web.replaying && !web.game->ended()) web.game->key(which == 1 ? "menu" : "back");
    flushTrace();
}

// The screen as a PNG of the design frame at /tmp/screen.png; 0 on success.
EMSCRIPTEN_KEEPALIVE int belladora_screenshot() {
    if (!web.game) return 1;
    std::string error;
    if (!web.game->screenshot("/tmp/screen.png", error)) {
        showError(error);
        return 1;
    }
    return 0;
}
}

// Options from the page: --trace (records to window.belladoraTrace), --stats (frame costs),
// --script FILE (played frame by frame), --frames-per-step N (a script's pace).
int main(int argc, char** argv) {
    std::string scriptPath;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--trace") web.tracing = true;
        if (a == "--stats") web.stats = true;
        if (a == "--script" && i + 1 < argc) scriptPath = argv[++i];
        if (a == "--frames-per-step" && i + 1 < argc) web.framesPerStep = std::clamp(std::atoi(argv[++i]), 0, 600);
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        showError(std::string("cannot start: ") + SDL_GetError());
        return 1;
    }
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    // The page hands over pointers and keys itself, mapped through its own canvas box.
    SDL_EventState(SDL_FINGERDOWN, SDL_IGNORE);
    SDL_EventState(SDL_FINGERUP, SDL_IGNORE);
    SDL_EventState(SDL_FINGERMOTION, SDL_IGNORE);
    SDL_SetHint(SDL_HINT_EMSCRIPTEN_KEYBOARD_ELEMENT, "#canvas");
    // Neither resizable nor high-DPI for SDL: the page keeps the canvas the viewport's size itself.
    web.window = SDL_CreateWindow("Belladora", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 768, 1024, 0);
    if (web.window)
        web.renderer = SDL_CreateRenderer(web.window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!web.renderer) {
        showError(std::string("cannot draw in this browser (WebGL): ") + SDL_GetError());
        return 1;
    }
    web.painter = std::make_unique<engine::sdl::QuadPainter>(web.renderer, true);

    std::vector<sim::ScriptCommand> script;
    if (!scriptPath.empty()) {
        std::string text, error;
        if (!readFile(scriptPath, text) || !sim::parseScript(text, script, error)) {
            showError("script " + scriptPath + ": " + (error.empty() ? "cannot be read" : error));
            return 1;
        }
        web.replay = player::expandScript(script);
        web.replaying = true;
    }

    sim::SimOptions options;
    options.assets = "/assets";
    options.particles = true;
    try {
        web.game = std::make_unique<sim::Simulator>(options);
    } catch (const std::exception& e) {
        showError(e.what());
        return 1;
    }
    // The launch's records were kept; from now on they go to the page as they come.
    for (const std::string& line : web.game->traceLines()) web.trace << line << '\n';
    web.game->setKeepTrace(false);
    web.game->setTraceStream(&web.trace);
    flushTrace();
    draw();  // frame 0: the home screen as launched
    web.last = emscripten_get_now();
    emscripten_set_main_loop(step, 0, 0);
    return 0;
}
