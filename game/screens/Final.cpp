// The Final screen (placeholder until the screen is built).
#include "game/screens/Final.h"

#include "game/common/screen_factory.h"
#include "game/screens/scenes.h"

std::unique_ptr<engine::Scene> Final::createScene() { return game::createScreenScene<Final>(); }

namespace game {
std::unique_ptr<engine::Scene> createFinalScene() { return Final::createScene(); }
}  // namespace game
