// Whether the picture of a frame differs from the one last shown, for the hosts that show a picture only
// when it changed (the makeup screen at rest costs a host almost nothing): the game's quads are compared
// with engine::sameQuads(), what the hosts draw over them here.
#pragma once

#include <string>

namespace host::sdl {

// What the ad stand-ins show over the game (the banners shown, the interstitial's countdown in whole
// seconds): a change here is a change of the picture.
std::string adStandInState(double interstitialSecondsLeft);

}  // namespace host::sdl
