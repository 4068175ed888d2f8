// The drawing module: the SDL backend's screenshots and image decoding behind one C entry point. Engine
// symbols come from the program that loads it, so it shares that program's engine state.
#include "hosts/sim/screenshots/render_module.h"

#include "engine/backends/sdl/screenshot.h"
#include "engine/backends/sdl/sdl_backend.h"

extern "C" __attribute__((visibility("default"))) const sim::RenderModule* belladora_render_module() {
    static const sim::RenderModule module{&engine::sdl::writeScreenshot, &engine::sdl::drawOffscreen,
                                          &engine::sdl::encodeScreenshot, &engine::sdl::decodeImageBytes};
    return &module;
}
