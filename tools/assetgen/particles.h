// Particle-editor property lists of the pack's effects.
#pragma once

#include <string>
#include <vector>

namespace assetgen {

// The property list (XML) for an effect file; an effect without a recipe of its own gets a small burst.
std::string particlePlist(const std::string& file);
// The texture file an effect names (its textureFileName), so the pack can be checked for it.
std::string particleTexture(const std::string& file);

}  // namespace assetgen
