// Pictures for programs that link the SDL backend anyway (the player and the tests).
#include "engine/backends/sdl/screenshot.h"
#include "engine/backends/sdl/sdl_backend.h"
#include "host/output_file.h"
#include "hosts/sim/screenshots.h"

namespace sim {

bool writeScreenshot(const engine::DrawList& list, int width, int height, const std::string& path,
                     std::string& error) {
    std::vector<uint8_t> png;
    return engine::sdl::encodeScreenshot(list, width, height, png, error) &&
           host::writeWholeFile(path, png.data(), png.size(), error);
}

bool drawOffscreen(const engine::DrawList& list, int width, int height, std::string& error) {
    return engine::sdl::drawOffscreen(list, width, height, error);
}

bool screenshotsAvailable() { return true; }

engine::PixelDecoder pixelDecoder() { return &engine::sdl::decodeImageBytes; }

}  // namespace sim
