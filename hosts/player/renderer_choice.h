// Which of SDL's renderers draws the player's window.
#pragma once

#include <string>
#include <string_view>

struct SDL_Renderer;
struct SDL_Window;

namespace player {

// True for an OpenGL renderer string naming a rasteriser that runs on the CPU (Mesa's llvmpipe, softpipe,
// swrast). Drawing through one of those costs several times what SDL's own software renderer does.
bool isSoftwareRasteriser(std::string_view glRenderer);

// Whether OpenGL can only run on the CPU here, known without making a context: on Linux under X11 or
// Wayland with no graphics card device in `deviceRoot` (/dev: DRM nodes, NVIDIA's, WSL's), or with Mesa
// told to draw in software. False where it cannot tell (other systems, other video drivers).
bool openGlRunsOnCpu(const char* videoDriver, const std::string& deviceRoot = "/dev");

// "" or "auto", or the name of one of this SDL's render drivers. False with a message listing them.
bool knownRenderer(const std::string& name, std::string& error);

// Makes the window's renderer. "auto": SDL's software renderer where openGlRunsOnCpu(), else the
// accelerated one with vertical sync, unless its OpenGL turns out a software rasteriser, then the software
// renderer; a name: that driver or nothing. `note` says what was
// chosen when it was not the plain accelerated one.
SDL_Renderer* createRenderer(SDL_Window* window, const std::string& name, std::string& note,
                             std::string& error);

}  // namespace player
