// The browser build's one game and what it draws with, shared by the page's entry points
// (hosts/web/main.cpp) and the drawing (hosts/web/screen.h).
#pragma once

#include <SDL.h>

#include <memory>
#include <string>

#include "engine/backends/sdl/sdl_audio.h"
#include "engine/backends/sdl/sdl_backend.h"
#include "engine/draw_list.h"
#include "host/frame_pacer.h"
#include "host/host.h"
#include "hosts/web/deferred_audio.h"
#include "hosts/web/pack_wait.h"
#include "hosts/web/page_trace.h"
#include "hosts/web/screen.h"

namespace web {

struct Web {
    host::Session session;
    PageTrace trace;
    bool stats = false;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    webhost::DeferredAudio audio;  // opened at the first gesture
    std::unique_ptr<engine::sdl::SdlBackend> backend;
    std::unique_ptr<Screen> screen;
    std::unique_ptr<host::ScriptPlayer> script;
    int framesPerStep = 0;  // with a script: this many frames each animation frame (0: the clock's pace)
    host::FramePacer pacer;
    bool endShown = false;     // the page has been told the game ended
    uint64_t framesStill = 0;  // game frames since the last new picture
    bool resting = false;      // the loop runs on a slow timer instead of animation frames
    bool software = false;     // the page found no WebGL at all: SDL's software renderer
    bool launched = false;     // until frame 0 is drawn, input has no game to go to (the loading card shows)
    game::GameConfig config;
    engine::DrawList firstList;  // the home screen's textures, uploaded one a task before frame 0
    size_t firstUploaded = 0;
    webhost::PackWait packs;  // the screens' packs still downloading: input held, no steps
};

// Lives as long as the page.
extern Web* app;

void showError(const std::string& text);

}  // namespace web
