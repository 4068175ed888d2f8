// The browser build: a thin shell over the host layer. The page's animation frames call step(), which
// runs the frames owed by the clock (or a script's frames) and draws once; the page hands over pointers,
// keys and visibility (hosts/web/page/page.js) and reads the trace.
#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/backends/sdl/screenshot.h"
#include "engine/backends/sdl/sdl_backend.h"
#include "engine/director.h"
#include "engine/draw_list.h"
#include "host/host.h"
#include "host/sdl/overlays.h"
#include "hosts/web/deferred_audio.h"
#include "hosts/web/pack_wait.h"
#include "hosts/web/page_images.h"

namespace {

constexpr double kFrameMs = 1000.0 * host::kFrameSeconds;
// At most this many frames catch up after a stall (a slow phone, a busy tab), so the game never jumps.
constexpr int kMaxFramesPerStep = 3;
// A shown interstitial closes by itself after 3 s unless tapped first, as on the desktop.
constexpr uint64_t kInterstitialFrames = 180;

// Trace records as the simulator's JSON lines, handed to the page after every step and every input.
class PageTrace : public host::TraceSink {
public:
    bool on = false;
    void record(const engine::Record& r, uint64_t frame) override {
        if (on) text_.append(writer_.line(r, frame)).append(1, '\n');
    }
    void dump(const std::string& line) override {
        if (on) text_ += line + '\n';
    }
    void flush() {
        if (text_.empty()) return;
        EM_ASM(
            {
                if (window.belladoraTraceLines) window.belladoraTraceLines(UTF8ToString($0));
            },
            text_.c_str());
        text_.clear();
    }

private:
    host::TraceWriter writer_;
    std::string text_;
};

struct Web {
    host::Session session;
    PageTrace trace;
    bool stats = false;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    webhost::DeferredAudio audio;  // opened at the first gesture
    std::unique_ptr<engine::sdl::SdlBackend> backend;
    std::unique_ptr<host::ScriptPlayer> script;
    int framesPerStep = 0;  // with a script: this many frames each animation frame (0: the clock's pace)
    double last = 0, owed = 0;
    bool firstDrawn = false;
    bool launched = false;  // until frame 0 is drawn, input has no game to go to (the loading card shows)
    game::GameConfig config;
    engine::DrawList firstList;  // the home screen's textures, uploaded one a task before frame 0
    size_t firstUploaded = 0;
    webhost::PackWait packs;  // the screens' packs still downloading: input held, no steps
};

Web* web = nullptr;

void showError(const std::string& text) {
    EM_ASM(
        {
            if (window.belladoraError) window.belladoraError(UTF8ToString($0));
        },
        text.c_str());
}

// The canvas's box in CSS pixels (what pointer events use) and its drawing buffer, which the page keeps
// at the box's size times the device pixel ratio.
host::ViewMapping mapping() {
    double cssW = 0, cssH = 0;
    int w = 0, h = 0;
    emscripten_get_element_css_size("#canvas", &cssW, &cssH);
    emscripten_get_canvas_element_size("#canvas", &w, &h);
    w = std::max(w, 1);
    h = std::max(h, 1);
    return host::ViewMapping(std::max(1, int(cssW + 0.5)), std::max(1, int(cssH + 0.5)), w, h,
                             host::Fit::Letterbox);
}

// standIns: the banner and interstitial stand-ins over the game (not on a script's screenshots, which
// show the game's own picture as the simulator's do).
void draw(bool standIns = true) {
    int w = 1, h = 1, ww = 0, wh = 0;
    emscripten_get_canvas_element_size("#canvas", &w, &h);
    // SDL's renderer draws for its window's size: keep that the canvas's.
    SDL_GetWindowSize(web->window, &ww, &wh);
    if (ww != w || wh != h) {
        SDL_SetWindowSize(web->window, w, h);
        SDL_PumpEvents();
    }
    const host::PixelRect p = mapping().picture();
    const SDL_Rect all{0, 0, w, h}, picture{p.x, p.y, p.w, p.h};
    SDL_RenderSetViewport(web->renderer, &all);
    SDL_SetRenderDrawBlendMode(web->renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(web->renderer, 0, 0, 0, 255);
    SDL_RenderClear(web->renderer);
    SDL_RenderSetViewport(web->renderer, &picture);
    engine::DrawList list;
    engine::Director::get().buildDrawList(list);
    web->backend->painter().draw(list, picture.w, picture.h);
    if (standIns)
        host::sdl::drawAdStandIns(web->renderer, picture.w, picture.h,
                                  web->session.interstitialSecondsLeft());
    SDL_RenderPresent(web->renderer);
    if (!web->firstDrawn) {
        web->firstDrawn = true;
        EM_ASM({
            if (window.belladoraFirstFrame) window.belladoraFirstFrame();
        });
    }
}

void step() {
    const double now = emscripten_get_now();
    SDL_PumpEvents();  // input comes from the page; SDL's own queue only needs draining
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    if (web->session.ended()) return;
    if (!web->packs.beforeStep(bool(web->script))) {
        web->last = now;  // the time spent waiting is not owed
        web->owed = 0;
        web->trace.flush();
        return;
    }

    int frames = 0;
    if (web->script && web->framesPerStep > 0) {
        frames = web->framesPerStep;
    } else {
        web->owed = std::min(web->owed + (now - web->last), kMaxFramesPerStep * kFrameMs);
        frames = int(web->owed / kFrameMs);
        web->owed -= frames * kFrameMs;
    }
    web->last = now;
    const double start = emscripten_get_now();
    for (int i = 0; i < frames && !web->session.ended(); ++i) {
        if (!web->script) {
            web->session.frame();
            continue;
        }
        if (i > 0 && !web->packs.ready()) break;  // a screen of the script waits for its packs too
        std::string error;
        const host::ScriptPlayer::Played played = web->script->playFrame(web->session, error);
        if (played == host::ScriptPlayer::Played::Frame) continue;
        if (played == host::ScriptPlayer::Played::Failed) showError("script: " + error);
        web->script.reset();
        web->trace.flush();
        EM_ASM({
            if (window.belladoraScriptDone) window.belladoraScriptDone();
        });
        break;
    }
    if (frames > 0) draw();
    // The game's own work of this animation frame: its frames' updates and the draw submission.
    if (web->stats && frames > 0)
        EM_ASM(
            {
                if (window.belladoraFrameWork) window.belladoraFrameWork($0, $1, $2);
            },
            emscripten_get_now() - start, frames, double(web->session.frameCount()));
    EM_ASM({ window.belladoraFrame = $0; }, double(web->session.frameCount()));
    web->trace.flush();
}

// The start-up after the renderer, cut into short tasks so that a phone's slower CPU never sees one long
// freeze: the backend, the launch, one texture of the home screen at a time, then frame 0 and the loop.
void uploadFirstTextures(void*) {
    engine::sdl::QuadPainter& painter = web->backend->painter();
    const size_t before = painter.uploads();
    const std::vector<engine::DrawQuad>& quads = web->firstList.quads;
    while (web->firstUploaded < quads.size() && painter.uploads() == before) {
        const engine::DrawQuad& q = quads[web->firstUploaded++];
        if (q.texture) painter.textureFor(q.texture);
    }
    if (web->firstUploaded < quads.size()) {
        emscripten_async_call(uploadFirstTextures, nullptr, 0);
        return;
    }
    web->firstList = engine::DrawList();
    draw();  // frame 0: the home screen as launched
    web->launched = true;
    web->last = emscripten_get_now();
    emscripten_set_main_loop(step, 0, 0);
}

void launchGame(void*) {
    host::LaunchOptions launch;
    launch.assets = "/assets";
    launch.particles = true;
    // A script plays as in the simulator, where a shown interstitial closes at once, so its records match
    // the simulator's frame for frame; a person gets the desktop's stand-in, closed by a tap or after 3 s.
    launch.ads.interstitialClosesAtOnce = bool(web->script);
    launch.interstitialFrames = web->script ? 0 : kInterstitialFrames;
    launch.backend = web->backend.get();
    web->session.setSink(&web->trace);
    // A script's screenshot lines: the picture as drawn in the canvas, handed to the page by name.
    web->session.setScreenshotWriter([](const std::string& path, std::string&) {
        draw(false);
        EM_ASM(
            {
                if (window.belladoraShot) window.belladoraShot(UTF8ToString($0));
            },
            path.c_str());
        return true;
    });
    web->session.launch(launch, web->config);
    web->trace.flush();
    engine::Director::get().buildDrawList(web->firstList);
    emscripten_async_call(uploadFirstTextures, nullptr, 0);
}

void makeBackend(void*) {
    web->backend = std::make_unique<engine::sdl::SdlBackend>(web->renderer, &web->audio);
    web->backend->setDrawing(false);  // drawn once per animation frame, however many game frames ran
    webhost::usePageImages();
    emscripten_async_call(launchGame, nullptr, 0);
}

void makeRenderer(void*) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        showError(std::string("cannot start: ") + SDL_GetError());
        return;
    }
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    // The page hands over pointers and keys itself; SDL's keyboard stays on the canvas so the page's
    // keys reach the page.
    SDL_SetHint(SDL_HINT_EMSCRIPTEN_KEYBOARD_ELEMENT, "#canvas");
    // Neither resizable nor high-DPI for SDL: the page keeps the canvas at the viewport's size itself.
    // Made at the canvas's size, so that its drawing buffer is not made twice (a resize of a WebGL
    // canvas costs as much as making it).
    int w = 0, h = 0;
    emscripten_get_canvas_element_size("#canvas", &w, &h);
    web->window = SDL_CreateWindow("Belladora", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                   std::max(w, 1), std::max(h, 1), 0);
    if (web->window)
        web->renderer =
            SDL_CreateRenderer(web->window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!web->renderer) {
        showError(std::string("cannot draw in this browser (WebGL): ") + SDL_GetError());
        return;
    }
    // Should the screen have changed meanwhile, the page sizes the canvas again.
    EM_ASM({ window.dispatchEvent(new Event('resize')); });
    emscripten_async_call(makeBackend, nullptr, 0);
}

}  // namespace

// Called by the page. A script is the only input while it plays.
extern "C" {

// The first pointer on the canvas (a finger or the mouse's left button): 0 down, 1 move, 2 up, at a
// point of the canvas's box in CSS pixels.
EMSCRIPTEN_KEEPALIVE void belladora_touch(int type, float x, float y) {
    if (!web || !web->launched || web->script) return;
    const engine::Vec2 p = mapping().windowToDesign(x, y);
    web->packs.input([type, p] {
        if (type == 0) web->session.userDown(p.x, p.y);
        if (type == 1) web->session.userMove(p.x, p.y);
        if (type == 2) web->session.userUp(p.x, p.y);
    });
    web->trace.flush();
}

// The browser's back and Escape are the phone's back key; 1 is the menu key.
EMSCRIPTEN_KEEPALIVE void belladora_key(int which) {
    if (!web || !web->launched || web->script) return;
    web->packs.input([which] {
        if (!web->session.interstitialShowing()) web->session.key(which == 1 ? "menu" : "back");
    });
    web->trace.flush();
}

EMSCRIPTEN_KEEPALIVE void belladora_background() {
    if (!web || !web->launched || web->script) return;
    web->packs.input([] {
        if (!web->session.inBackground()) web->session.background();
    });
    web->trace.flush();
}

EMSCRIPTEN_KEEPALIVE void belladora_foreground() {
    if (!web || !web->launched) return;
    web->last = emscripten_get_now();  // no catching up on the time spent hidden
    web->owed = 0;
    if (web->script) return;
    web->packs.input([] {
        if (web->session.inBackground()) web->session.foreground();
    });
    web->trace.flush();
}

// The player's first gesture (a touch, a click, a key): the page may play sound from now on.
EMSCRIPTEN_KEEPALIVE void belladora_sound() {
    if (web) web->audio.start();
}

// The screen as a PNG of the design frame at /tmp/screen.png, for the page's picture button; 0 on success.
EMSCRIPTEN_KEEPALIVE int belladora_screenshot() {
    if (!web || !web->launched) return 1;
    engine::DrawList list;
    engine::Director::get().buildDrawList(list);
    std::string error;
    if (!engine::sdl::writeScreenshot(list, int(host::kDesignWidth), int(host::kDesignHeight),
                                      "/tmp/screen.png", error)) {
        showError(error);
        return 1;
    }
    return 0;
}
}

// Options from the page: --trace (records to window.belladoraTrace), --stats (frame costs),
// --script FILE (played frame by frame), --frames-per-step N (a script's pace).
int main(int argc, char** argv) {
    web = new Web;  // lives as long as the page
    std::string scriptPath;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--trace") web->trace.on = true;
        if (a == "--stats") web->stats = true;
        if (a == "--script" && i + 1 < argc) scriptPath = argv[++i];
        if (a == "--frames-per-step" && i + 1 < argc)
            web->framesPerStep = std::clamp(std::atoi(argv[++i]), 0, 600);
    }
    std::string error;
    if (!host::loadConfig("", web->config, error)) {
        showError(error);
        return 1;
    }
    if (!scriptPath.empty()) {
        std::string text;
        std::vector<host::ScriptCommand> commands;
        if (!host::readScriptFile(scriptPath, text, error) || !host::parseScript(text, commands, error)) {
            showError("script: " + error);
            return 1;
        }
        web->script = std::make_unique<host::ScriptPlayer>(std::move(commands));
    }

    // The rest of the start-up in tasks of their own (makeRenderer, makeBackend, launchGame,
    // uploadFirstTextures); the sound waits for the first gesture (belladora_sound).
    emscripten_async_call(makeRenderer, nullptr, 0);
    return 0;
}
