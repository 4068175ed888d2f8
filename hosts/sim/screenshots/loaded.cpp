// Pictures for belladora-sim: the drawing module beside the program is loaded on the first picture (or
// the check for one), never for a script without pictures.
#include <dlfcn.h>

#include <filesystem>
#include <iostream>

#include "host/output_file.h"
#include "hosts/sim/screenshots.h"
#include "hosts/sim/screenshots/render_module.h"

namespace sim {

namespace {

const RenderModule* gLoaded = nullptr;

const RenderModule* module() {
    static const RenderModule* loaded = []() -> const RenderModule* {
        std::error_code ec;
        const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
        if (ec) return nullptr;
        const std::string file = (self.parent_path() / kRenderModuleFile).string();
        void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            std::cerr << "belladora-sim: cannot load " << file << ": " << dlerror() << "\n";
            return nullptr;
        }
        auto entry = reinterpret_cast<const RenderModule* (*)()>(dlsym(handle, kRenderModuleEntry));
        return entry ? entry() : nullptr;  // kept loaded for the life of the process
    }();
    gLoaded = loaded;
    return loaded;
}

}  // namespace

bool writeScreenshot(const engine::DrawList& list, int width, int height, const std::string& path,
                     std::string& error) {
    const RenderModule* m = module();
    if (!m) {
        error = kNoRenderingBackend;
        return false;
    }
    std::vector<uint8_t> png;
    return m->encodeScreenshot(list, width, height, png, error) &&
           host::writeWholeFile(path, png.data(), png.size(), error);
}

bool drawOffscreen(const engine::DrawList& list, int width, int height, std::string& error) {
    const RenderModule* m = module();
    if (!m) {
        error = kNoRenderingBackend;
        return false;
    }
    return m->drawOffscreen(list, width, height, error);
}

bool screenshotsAvailable() { return module() != nullptr; }

// Only once pictures were asked for: a run without them decodes no pixel and loads nothing.
engine::PixelDecoder pixelDecoder() { return gLoaded ? engine::PixelDecoder(gLoaded->decodeImage) : nullptr; }

}  // namespace sim
