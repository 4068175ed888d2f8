// The browser build: a thin shell over the host layer. The page's animation frames call step(), which
// runs the frames owed by the clock (or a script's frames) and shows the picture once if it changed
// (hosts/web/screen.h); the page hands over pointers, keys, visibility and where the picture goes
// (hosts/web/page/page.js, screen.js) and reads the trace.
#include <SDL.h>
#include <emscripten.h>
#include <emscripten/eventloop.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/backends/sdl/screenshot.h"
#include "engine/backends/sdl/sdl_backend.h"
#include "engine/director.h"
#include "engine/draw_list.h"
#include "hosts/web/deferred_audio.h"
#include "hosts/web/pack_wait.h"
#include "hosts/web/page_images.h"
#include "hosts/web/web.h"

namespace web {

Web* app = nullptr;

void showError(const std::string& text) {
    EM_ASM(
        {
            if (window.belladoraError) window.belladoraError(UTF8ToString($0));
        },
        text.c_str());
}

}  // namespace web

namespace {

using web::app;

// The start-up's next step, in a task of its own right after this one: a message to the page, which no
// timer's clamping (4 ms a timer once they nest) delays.
void nextTask(void (*step)(void*)) { emscripten_set_immediate(step, nullptr); }

// A shown interstitial closes by itself after 3 s unless tapped first, as on the desktop.
constexpr uint64_t kInterstitialFrames = 180;

// At rest (no new picture for half a second) the loop leaves the animation frames, which cost the
// browser work every frame even when nothing is drawn, for a timer every 100 ms that runs the game frames
// owed (the clock still steps 1/60 s at a time) and looks for a change; a new picture, a touch, a key or
// a new layout brings the animation frames back.
constexpr uint64_t kRestFrames = 30;
constexpr int kRestTickMs = 100;

void wake() {
    app->framesStill = 0;
    if (!app->resting) return;
    app->resting = false;
    emscripten_set_main_loop_timing(EM_TIMING_RAF, 1);
}

void noteStill(int frames) {
    app->framesStill += uint64_t(frames);
    if (app->resting || app->script || app->framesStill < kRestFrames) return;
    app->resting = true;
    emscripten_set_main_loop_timing(EM_TIMING_SETTIMEOUT, kRestTickMs);
}

void show(bool standIns = true) {
    if (app->screen->show(app->session.interstitialSecondsLeft(), standIns)) wake();
}

// The game has ended the application (back twice on the home screen): the page stops the sound and
// offers to play again. Told once per ending.
void noticeEnd() {
    if (app->endShown) return;
    app->endShown = true;
    app->trace.flush();
    EM_ASM({
        if (window.belladoraEnded) window.belladoraEnded();
    });
}

void step() {
    SDL_PumpEvents();  // input comes from the page; SDL's own queue only needs draining
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    if (app->session.ended()) {
        noticeEnd();
        noteStill(int(kRestFrames));  // nothing moves under the end card
        return;
    }
    if (!app->packs.beforeStep(bool(app->script))) {
        app->pacer.restart(emscripten_get_now());  // the time spent waiting is not owed
        app->trace.flush();
        return;
    }

    // Every game frame owed is run, and the picture drawn once: a display slower than 60 frames a
    // second costs pictures, not game time.
    const int frames = app->script && app->framesPerStep > 0 ? app->framesPerStep
                                                             : app->pacer.framesAt(emscripten_get_now());
    const double start = emscripten_get_now();
    for (int i = 0; i < frames && !app->session.ended(); ++i) {
        if (!app->script) {
            app->session.frame();
            continue;
        }
        if (i > 0 && !app->packs.ready()) break;  // a screen of the script waits for its packs too
        std::string error;
        const host::ScriptPlayer::Played played = app->script->playFrame(app->session, error);
        if (played == host::ScriptPlayer::Played::Frame) continue;
        if (played == host::ScriptPlayer::Played::Failed) web::showError("script: " + error);
        app->script.reset();
        app->trace.flush();
        EM_ASM({
            if (window.belladoraScriptDone) window.belladoraScriptDone();
        });
        break;
    }
    if (frames > 0) {
        const uint64_t shown = app->screen->presented();
        show();
        if (app->screen->presented() == shown) noteStill(frames);
    }
    // The game's own work of this animation frame: its frames' updates and the draw submission.
    if (app->stats && frames > 0)
        EM_ASM(
            {
                if (window.belladoraFrameWork) window.belladoraFrameWork($0, $1, $2);
            },
            emscripten_get_now() - start, frames, double(app->session.frameCount()));
    EM_ASM({ window.belladoraFrame = $0; }, double(app->session.frameCount()));
    app->trace.flush();
    if (app->session.ended()) noticeEnd();
}

// The start-up after the renderer, cut into short tasks so that a phone's slower CPU never sees one long
// freeze: the backend, the launch, the margins' textures and shader programs, one texture of the home
// screen at a time, then frame 0 and the loop.
void uploadFirstTextures(void*) {
    engine::sdl::QuadPainter& painter = app->backend->painter();
    const std::vector<engine::DrawQuad>& quads = app->firstList.quads;
    while (app->firstUploaded < quads.size()) {
        if (painter.prepare(quads[app->firstUploaded++])) {
            nextTask(uploadFirstTextures);  // the first picture in a task of its own
            return;
        }
    }
    app->firstList = engine::DrawList();
    EM_ASM({
        if (window.belladoraRunning) window.belladoraRunning();  // the page places the picture
    });
    show();  // frame 0: the home screen as launched
    app->launched = true;
    app->pacer.restart(emscripten_get_now());
    emscripten_set_main_loop(step, 0, 0);
}

// After the launch, so that the graphics process has compiled SDL's shaders meanwhile.
void prepareScreen(void*) {
    if (!app->screen->prepare()) {
        nextTask(uploadFirstTextures);
        return;
    }
    // Each program's link waits for the graphics process; the next is asked for once it is idle again
    // (belladora_prepare_screen).
    EM_ASM({
        const next = Module['_belladora_prepare_screen'];
        if (window.belladoraAfterGraphics)
            window.belladoraAfterGraphics(next);
        else
            setTimeout(next, 0);
    });
}

void launchGame(void*) {
    host::LaunchOptions launch;
    launch.assets = "/assets";
    launch.particles = true;
    launch.keepDecodedImages = true;  // playing again after the end decodes nothing twice
    // A script plays as in the simulator, where a shown interstitial closes at once, so its records match
    // the simulator's frame for frame; a person gets the desktop's stand-in, closed by a tap or after 3 s.
    launch.ads.interstitialClosesAtOnce = bool(app->script);
    launch.interstitialFrames = app->script ? 0 : kInterstitialFrames;
    launch.backend = app->backend.get();
    app->session.setSink(&app->trace);
    // A script's screenshot lines: the picture as drawn in the canvas, handed to the page by name.
    app->session.setScreenshotWriter([](const std::string& path, std::string&) {
        show(false);
        EM_ASM(
            {
                if (window.belladoraShot) window.belladoraShot(UTF8ToString($0));
            },
            path.c_str());
        return true;
    });
    app->session.launch(launch, app->config);
    app->trace.flush();
    engine::Director::get().buildDrawList(app->firstList);
    nextTask(prepareScreen);
}

void makeBackend(void*) {
    app->backend = std::make_unique<engine::sdl::SdlBackend>(app->renderer, &app->audio);
    app->backend->setDrawing(false);  // drawn once per animation frame, however many game frames ran
    app->screen = std::make_unique<web::Screen>(app->window, app->renderer, app->backend->painter());
    webhost::usePageImages();
    nextTask(launchGame);
}

// Neither resizable nor high-DPI for SDL: the page keeps the canvas at the viewport's size itself. Made
// at the canvas's size, so that its drawing buffer is not made twice.
SDL_Window* makeSdlWindow(Uint32 flags) {
    int w = 0, h = 0;
    emscripten_get_canvas_element_size("#canvas", &w, &h);
    return SDL_CreateWindow("Belladora", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, std::max(w, 1),
                            std::max(h, 1), flags);
}

void makeRenderer(void*) {
    const bool gl = SDL_GetWindowFlags(app->window) & SDL_WINDOW_OPENGL;
    if (gl)
        app->renderer = SDL_CreateRenderer(
            app->window, -1,
            SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE);
    if (!app->renderer) {
        // No WebGL (switched off, blocked or out of contexts): SDL's own renderer draws into a 2D canvas,
        // slower but the same picture, in a window of its own kind.
        const std::string why = app->software ? "not in this browser" : SDL_GetError();
        if (gl) {
            SDL_DestroyWindow(app->window);
            app->window = makeSdlWindow(0);
        }
        if (app->window)
            app->renderer =
                SDL_CreateRenderer(app->window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
        if (app->renderer)
            EM_ASM({ console.warn('belladora: no WebGL (' + UTF8ToString($0) + '), drawing in software'); },
                   why.c_str());
    }
    if (!app->renderer) {
        web::showError(std::string("cannot draw in this browser (neither WebGL nor a 2D canvas): ") +
                       SDL_GetError());
        return;
    }
    // Should the screen have changed meanwhile, the page sizes the canvas again.
    EM_ASM({ window.dispatchEvent(new Event('resize')); });
    nextTask(makeBackend);
}

// The WebGL context, made by the page in a task of its own (the longest single step of the renderer's
// making); SDL's renderer then finds it made.
void makeContext(void*) {
    if (SDL_GetWindowFlags(app->window) & SDL_WINDOW_OPENGL)
        EM_ASM({
            if (window.belladoraMakeContext) window.belladoraMakeContext();
        });
    nextTask(makeRenderer);
}

// SDL's window is made for OpenGL from the start, so that making its renderer does not make the window
// again: each time, SDL sets the canvas to 1 x 1 and back (to see whether CSS sizes it), and once the
// WebGL context exists each of those sizes remakes its drawing buffer.
void makeWindow(void*) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        web::showError(std::string("cannot start: ") + SDL_GetError());
        return;
    }
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    // The page hands over pointers and keys itself; SDL's keyboard stays on the canvas so the page's
    // keys reach the page.
    SDL_SetHint(SDL_HINT_EMSCRIPTEN_KEYBOARD_ELEMENT, "#canvas");
    // A 2D renderer draws with no depth test: a depth buffer would only make the context slower to make
    // (the page makes it with these attributes, hosts/web/page/loader.js).
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    app->window = makeSdlWindow(app->software ? 0 : SDL_WINDOW_OPENGL);
    if (!app->window) app->window = makeSdlWindow(0);
    if (!app->window) {
        web::showError(std::string("cannot start: ") + SDL_GetError());
        return;
    }
    nextTask(makeContext);
}

}  // namespace

// Called by the page. A script is the only input while it plays.
extern "C" {

// The first pointer on the canvas (a finger or the mouse's left button): 0 down, 1 move, 2 up, at a
// point of the canvas's box in CSS pixels.
EMSCRIPTEN_KEEPALIVE void belladora_touch(int type, float x, float y) {
    if (!app || !app->launched || app->script) return;
    wake();
    const engine::Vec2 p = app->screen->toDesign(x, y);
    app->packs.input([type, p] {
        if (type == 0) app->session.userDown(p.x, p.y);
        if (type == 1) app->session.userMove(p.x, p.y);
        if (type == 2) app->session.userUp(p.x, p.y);
    });
    app->trace.flush();
}

// The browser's back and Escape are the phone's back key; 1 is the menu key.
EMSCRIPTEN_KEEPALIVE void belladora_key(int which) {
    if (!app || !app->launched || app->script) return;
    wake();
    app->packs.input([which] {
        if (!app->session.interstitialShowing()) app->session.key(which == 1 ? "menu" : "back");
    });
    app->trace.flush();
}

EMSCRIPTEN_KEEPALIVE void belladora_background() {
    if (!app || !app->launched || app->script) return;
    app->packs.input([] {
        if (!app->session.inBackground()) app->session.background();
    });
    app->trace.flush();
}

EMSCRIPTEN_KEEPALIVE void belladora_foreground() {
    if (!app || !app->launched) return;
    app->pacer.restart(emscripten_get_now());  // no catching up on the time spent away
    wake();
    if (app->script) return;
    app->packs.input([] {
        if (app->session.inBackground()) app->session.foreground();
    });
    app->trace.flush();
}

// Where the picture goes, in CSS pixels of the canvas's box (the page keeps it clear of the safe-area
// insets and its buttons); a zero size centres it in the whole canvas.
EMSCRIPTEN_KEEPALIVE void belladora_picture_box(double x, double y, double width, double height) {
    if (!app || !app->screen) return;  // the page asks again once the game runs
    app->screen->setBox(x, y, width, height);
    wake();
}

// Play again after the game ended: the application starts as a fresh process would, on the home
// screen, with the launch's records; the frame count goes on.
EMSCRIPTEN_KEEPALIVE int belladora_restart() {
    if (!app || !app->launched || app->script || !app->session.ended()) return 1;
    app->session.relaunch();
    app->endShown = false;
    app->pacer.restart(emscripten_get_now());
    app->screen->redraw();
    show();
    app->trace.flush();
    return 0;
}

// The next step of preparing the screen before the first picture (prepareScreen).
EMSCRIPTEN_KEEPALIVE void belladora_prepare_screen() { prepareScreen(nullptr); }

// The player's first gesture (a touch, a click, a key): the page may play sound from now on.
EMSCRIPTEN_KEEPALIVE void belladora_sound() {
    if (app) app->audio.start();
}

// The screen as a PNG of the design frame at /tmp/screen.png, for the page's picture button; 0 on success.
EMSCRIPTEN_KEEPALIVE int belladora_screenshot() {
    if (!app || !app->launched) return 1;
    engine::DrawList list;
    engine::Director::get().buildDrawList(list);
    std::string error;
    if (!engine::sdl::writeScreenshot(list, int(host::kDesignWidth), int(host::kDesignHeight),
                                      "/tmp/screen.png", error)) {
        web::showError(error);
        return 1;
    }
    return 0;
}
}

namespace {

std::string scriptPath;  // --script FILE

// The configuration and a script read in a task of their own: the first run of any wasm code is
// compiled then, and the reading and parsing code is a good part of the start-up's.
void readSettings(void*) {
    std::string error;
    if (!host::loadConfig("", app->config, error)) {
        web::showError(error);
        return;
    }
    if (!scriptPath.empty()) {
        std::string text;
        std::vector<host::ScriptCommand> commands;
        if (!host::readScriptFile(scriptPath, text, error) || !host::parseScript(text, commands, error)) {
            web::showError("script: " + error);
            return;
        }
        app->script = std::make_unique<host::ScriptPlayer>(std::move(commands));
    }
    nextTask(makeWindow);
}

}  // namespace

// Options from the page: --trace (records to window.belladoraTrace), --stats (frame costs),
// --script FILE (played frame by frame), --frames-per-step N (a script's pace).
int main(int argc, char** argv) {
    app = new web::Web;  // lives as long as the page
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--trace") app->trace.on = true;
        if (a == "--stats") app->stats = true;
        if (a == "--software") app->software = true;
        if (a == "--script" && i + 1 < argc) scriptPath = argv[++i];
        if (a == "--frames-per-step" && i + 1 < argc)
            app->framesPerStep = std::clamp(std::atoi(argv[++i]), 0, 600);
    }
    // The rest of the start-up in tasks of their own (readSettings, makeWindow, makeContext,
    // makeRenderer, makeBackend, launchGame, prepareScreen, uploadFirstTextures); the sound waits for
    // the first gesture (belladora_sound).
    nextTask(readSettings);
    return 0;
}
