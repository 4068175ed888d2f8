// What drawing particles may cost: a quad reaching far beyond the view is clipped to it before it
// reaches a renderer, and the particles of one frame together cover at most a few views' worth.
#pragma once

#include "engine/draw_list.h"

namespace engine {

// The particles of one draw list cover at most this many times the view's area; the ones past it are
// not drawn in that frame. The game's effects cover two thirds of a view at most.
constexpr float kMaxParticleViews = 8.0f;

// Appends the particle quad `q` to `out`: unchanged while it stays near the view; clipped to the view
// (as up to three quads of the same texture mapping) when it reaches further; not at all when it lies
// wholly outside far from the view, or when the list's particle area budget is spent.
// The first time a launch spends the area budget is logged, naming the effect.
void appendParticleQuad(const DrawQuad& q, DrawList& out);
void resetParticleAreaReport();

}  // namespace engine
