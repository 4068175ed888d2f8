// The entry of the drawing module belladora-sim loads for pictures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/draw_list.h"

namespace sim {

// The program reads this table through a pointer from a separately built library, with no check of
// its layout. Changing the order or signature of a field means rebuilding both.
struct RenderModule {
    bool (*writeScreenshot)(const engine::DrawList& list, int width, int height, const std::string& path,
                            std::string& error);
    bool (*drawOffscreen)(const engine::DrawList& list, int width, int height, std::string& error);
    // Fills png in memory, so the program writes the file itself.
    bool (*encodeScreenshot)(const engine::DrawList& list, int width, int height, std::vector<uint8_t>& png,
                             std::string& error);
    bool (*decodeImage)(const std::vector<uint8_t>& bytes, int& width, int& height,
                        std::vector<uint8_t>& rgba);
};

}  // namespace sim

// The module's one exported function.
extern "C" const sim::RenderModule* belladora_render_module();
// Looked up by name at run time, so it must match the function declared above.
inline constexpr const char* kRenderModuleEntry = "belladora_render_module";
inline constexpr const char* kRenderModuleFile = "libbelladora-render.so";
