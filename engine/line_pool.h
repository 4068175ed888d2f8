// Blocks of one cache line for what the engine walks every frame (actions): handed out
// from slabs in the order asked for, freed ones first, so things made one after another lie side by
// side however large the objects that own them are.
#pragma once

#include <cstddef>

namespace engine {

constexpr size_t kLineBytes = 64;

void* allocateLine();
void freeLine(void* line);

}  // namespace engine
