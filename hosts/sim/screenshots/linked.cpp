// Pictures for programs that link the SDL backend anyway (the player and the tests).
#include "engine/backends/sdl/screenshot.h"
#include "engine/backends/sdl/sdl_backend.h"
#include "hosts/sim/screenshots.h"

namespace sim {

bool writeScreenshot(const engine::DrawList& list, int width, int height, const std::string& path,
                     std::string& error) {
    return engine::sdl::writeScreenshot(list, width, height, path, error);
}

bool drawOffscreen(const engine::DrawList& list, int width, int height, std::string& error) {
    return engine::sdl::drawOffscreen(list, width, height, error);
}

bool screenshotsAvailable() { return true; }

engine::PixelDecoder pixelDecoder() { return &engine::sdl::decodeImageBytes; }

}  // namespace sim
