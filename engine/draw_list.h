// The picture of one frame: textured quads in drawing order, in view coordinates (480 x 320, y up).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/sprite.h"
#include "engine/texture.h"
#include "engine/view_size.h"

namespace engine {

class Node;

struct DrawVertex {
    float x = 0, y = 0;  // view coordinates
    float u = 0, v = 0;  // texture coordinates, v = 0 at the top row of the image
    uint8_t r = 255, g = 255, b = 255, a = 255;
};

struct DrawQuad {
    const Texture* texture = nullptr;  // null: a solid colour quad (the fade's black)
    BlendMode blend = BlendMode::Alpha;
    DrawVertex v[4];             // bottom-left, bottom-right, top-left, top-right
    const Node* node = nullptr;  // the node drawn, for the debug overlay; null for the fade
};

struct DrawList {
    float viewWidth = kViewWidth, viewHeight = kViewHeight;
    // The texture cache's generation the quads' textures belong to (0: made by hand, any).
    uint64_t textureGeneration = 0;
    std::vector<DrawQuad> quads;
    // The part of the view the particles in `quads` cover (see engine/particle_clip.h).
    float particleArea = 0;
};

// The same quads in the same order, to the bit: the same picture.
bool sameQuads(const DrawList& a, const DrawList& b);

// Appends the visible nodes of a scene in drawing order, with the opacity multiplier `alpha`.
void appendSceneQuads(const Node& root, DrawList& out, float alpha = 1.0f);

}  // namespace engine
