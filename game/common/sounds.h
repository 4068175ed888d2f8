// Sound effects of the game: played only while the sound switch is on, not looping, pitch 1, pan 0, gain 1.
#pragma once

namespace game {

// Plays the effect when MUSIC is 1; returns its handle, 0 when nothing was played.
unsigned playGameSound(const char* file);

// "Button.mp3" and "Tap_Sound.mp3", the two tap sounds every stage shares.
void TapSound();
void TapSound2();

}  // namespace game
