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

// "" or "auto", or the name of one of this SDL's render drivers. False with a message listing them.
bool knownRenderer(const std::string& name, std::string& error);

// Makes the window's renderer. "auto": the accelerated one with vertical sync, unless its OpenGL is a
// software rasteriser, then SDL's software renderer; a name: that driver or nothing. `note` says what was
// chosen when it was not the plain accelerated one.
SDL_Renderer* createRenderer(SDL_Window* window, const std::string& name, std::string& note,
                             std::string& error);

}  // namespace player
