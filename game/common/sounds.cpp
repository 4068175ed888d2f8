// The game's sound effects, silent while the sound switch is off.
#include "game/common/sounds.h"

#include "engine/director.h"
#include "game/common/look_registry.h"

namespace game {

unsigned playGameSound(const char* file) {
    if (MUSIC != 1) return 0;
    return engine::Director::get().audio().playEffect(file, false, 1.0f, 0.0f, 1.0f);
}

void TapSound() { playGameSound("Button.mp3"); }
void TapSound2() { playGameSound("Tap_Sound.mp3"); }

}  // namespace game
