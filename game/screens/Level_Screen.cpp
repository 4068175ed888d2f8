// The Level_Screen screen (placeholder until the screen is built).
#include "game/screens/Level_Screen.h"

#include "game/common/screen_factory.h"
#include "game/screens/scenes.h"

std::unique_ptr<engine::Scene> Level_Screen::createScene() { return game::createScreenScene<Level_Screen>(); }

namespace game {
std::unique_ptr<engine::Scene> createLevelScreenScene() { return Level_Screen::createScene(); }
}  // namespace game
