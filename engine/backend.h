// What a host backend supplies to the engine: image decoding, sound output and the picture of a frame.
// Image files are measured by the engine itself (engine/image_size.h); a backend decodes pixels only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/draw_list.h"

namespace engine {

class Backend {
public:
    virtual ~Backend() = default;
    // Decodes image bytes (PNG or TIFF) to RGBA, row 0 at the top; false when they cannot be decoded.
    virtual bool decodeImageMemory(const std::vector<uint8_t>& bytes, int& width, int& height,
                                   std::vector<uint8_t>& rgba) = 0;
    virtual AudioBackend& audio() = 0;
    // Whether the host draws frames; when false the director builds no draw list.
    virtual bool wantsDrawing() const { return false; }
    // Shows one frame.
    virtual void present(const DrawList& list) { (void)list; }
};

}  // namespace engine
