// The process-wide state of the game and the engine, reset in one place.
#include "game/app/process_state.h"

#include "engine/runtime.h"
#include "game/common/look_registry.h"

namespace game {

void resetProcessState() {
    MUSIC = 1;
    for (const LookCategory& e : lookRegistry()) *e.value = 0;
    engine::resetParticleSeeds();
}

}  // namespace game
