// Which of SDL's renderers draws the player's window.
#include "hosts/player/renderer_choice.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>

namespace player {

namespace {

std::string lowered(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}

std::string driverNames() {
    std::string names;
    for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
        SDL_RendererInfo info{};
        if (SDL_GetRenderDriverInfo(i, &info) != 0 || !info.name) continue;
        if (!names.empty()) names += ", ";
        names += info.name;
    }
    return names;
}

int driverIndex(const std::string& name) {
    for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
        SDL_RendererInfo info{};
        if (SDL_GetRenderDriverInfo(i, &info) == 0 && info.name && name == info.name) return i;
    }
    return -1;
}

// The OpenGL renderer string behind an SDL renderer, "" when it does not draw with OpenGL. The renderer's
// context is the current one right after it was made.
std::string glRendererOf(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name) return "";
    if (std::string_view(info.name).substr(0, 6) != "opengl") return "";
    using GetString = const unsigned char* (*)(unsigned int);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (!getString) return "";
    constexpr unsigned int kGlRenderer = 0x1F01;
    const unsigned char* text = getString(kGlRenderer);
    return text ? reinterpret_cast<const char*>(text) : "";
}

SDL_Renderer* softwareRenderer(SDL_Window* window) {
    // Otherwise SDL shows the software renderer's picture through an OpenGL texture, which on a software
    // rasteriser costs as much as drawing with it. Set in the environment, SDL_FRAMEBUFFER_ACCELERATION wins.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    return SDL_CreateRenderer(window, driverIndex("software"), SDL_RENDERER_SOFTWARE);
}

}  // namespace

bool openGlRunsOnCpu(const char* videoDriver, const std::string& deviceRoot) {
#ifdef __linux__
    const char* forced = std::getenv("LIBGL_ALWAYS_SOFTWARE");
    if (forced && *forced && std::string_view(forced) != "0") return true;
    const std::string driver = videoDriver ? videoDriver : "";
    if (driver != "x11" && driver != "wayland") return false;
    // Mesa reaches a graphics card through a DRM node and NVIDIA's driver through its own; without
    // either, whatever OpenGL the display offers is a rasteriser on the CPU.
    std::error_code ec;
    const std::filesystem::path dev(deviceRoot);
    if (std::filesystem::exists(dev / "nvidia0", ec) || std::filesystem::exists(dev / "dxg", ec))
        return false;
    for (const auto& entry : std::filesystem::directory_iterator(dev / "dri", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("renderD", 0) == 0 || name.rfind("card", 0) == 0) return false;
    }
    return true;
#else
    (void)videoDriver;
    (void)deviceRoot;
    return false;
#endif
}

bool isSoftwareRasteriser(std::string_view glRenderer) {
    const std::string r = lowered(glRenderer);
    for (const char* word : {"llvmpipe", "softpipe", "swrast", "software rasterizer"})
        if (r.find(word) != std::string::npos) return true;
    return false;
}

bool knownRenderer(const std::string& name, std::string& error) {
    if (name.empty() || name == "auto" || driverIndex(name) >= 0) return true;
    error = "--renderer " + name + ": not one of this SDL's renderers (auto, " + driverNames() + ")";
    return false;
}

SDL_Renderer* createRenderer(SDL_Window* window, const std::string& name, std::string& note,
                             std::string& error) {
    SDL_Renderer* renderer = nullptr;
    if (!name.empty() && name != "auto") {
        const int index = driverIndex(name);
        renderer = name == "software" ? softwareRenderer(window)
                                      : SDL_CreateRenderer(window, index, SDL_RENDERER_PRESENTVSYNC);
        if (!renderer)
            error = "cannot draw into the window with the " + name + " renderer: " + SDL_GetError();
        return renderer;
    }
    // Decided before any OpenGL renderer is made: making one only to throw it away costs most of start-up.
    if (openGlRunsOnCpu(SDL_GetCurrentVideoDriver())) {
        renderer = softwareRenderer(window);
        if (renderer) {
            note =
                "no graphics card here (/dev/dri), so OpenGL would draw on the CPU: drawing with SDL's "
                "software renderer instead (--renderer opengl to keep OpenGL)";
            return renderer;
        }
    }
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (renderer) {
        const std::string gl = glRendererOf(renderer);
        if (!isSoftwareRasteriser(gl)) return renderer;
        SDL_DestroyRenderer(renderer);
        renderer = softwareRenderer(window);
        if (renderer) {
            note = "OpenGL here is " + gl +
                   ", which draws on the CPU: drawing with SDL's software renderer " +
                   "instead (--renderer opengl to keep OpenGL)";
            return renderer;
        }
        // No window surface for the software renderer: the rasteriser is slow but it draws.
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        if (renderer) return renderer;
    }
    renderer = softwareRenderer(window);
    if (!renderer) error = std::string("cannot draw into the window: ") + SDL_GetError();
    return renderer;
}

}  // namespace player
