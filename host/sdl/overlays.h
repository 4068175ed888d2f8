// What the player draws over the game: the ad stand-ins and the debug outline of every node.
#pragma once

#include <SDL.h>

namespace host::sdl {

// The shown banners as 320 x 50 strips at the top centre, sized as on a 360 x 640 phone; a shown
// interstitial over the whole window with its close control.
void drawAdStandIns(SDL_Renderer* renderer, int windowWidth, int windowHeight,
                    double interstitialSecondsLeft);

// The close control of the interstitial, in window pixels.
SDL_Rect interstitialCloseBox(int windowWidth, int windowHeight);

// Every node of the running screen (or of both screens in a fade) outlined by its bounding box, with its
// name above it.
void drawNodeOutlines(SDL_Renderer* renderer, int windowWidth, int windowHeight);

}  // namespace host::sdl
