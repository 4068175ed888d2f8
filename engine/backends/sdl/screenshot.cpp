// Offscreen screenshots (placeholder until the rendering backend exists).
#include "engine/backends/sdl/screenshot.h"

namespace engine::sdl {

bool writeScreenshot(const DrawList&, int, int, const std::string&, std::string& error) {
    error = "screenshots need the rendering backend";
    return false;
}

}  // namespace engine::sdl
