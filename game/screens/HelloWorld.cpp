// The HelloWorld screen (placeholder until the screen is built).
#include "game/screens/HelloWorld.h"

#include "game/common/screen_factory.h"
#include "game/screens/scenes.h"

std::unique_ptr<engine::Scene> HelloWorld::createScene() { return game::createScreenScene<HelloWorld>(); }

namespace game {
std::unique_ptr<engine::Scene> createHelloWorldScene() { return HelloWorld::createScene(); }
}  // namespace game
