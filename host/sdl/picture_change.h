// Whether the picture of a frame differs from the one last shown, for the hosts that show a picture only
// when it changed (the makeup screen at rest costs a host almost nothing).
#pragma once

#include <string>

#include "engine/draw_list.h"

namespace host::sdl {

// The same quads in the same order, to the bit: the same picture.
bool sameQuads(const engine::DrawList& a, const engine::DrawList& b);

// What the ad stand-ins show over the game (the banners shown, the interstitial's countdown in whole
// seconds): a change here is a change of the picture.
std::string adStandInState(double interstitialSecondsLeft);

}  // namespace host::sdl
