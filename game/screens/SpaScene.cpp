// The SpaScene screen (placeholder until the screen is built).
#include "game/screens/SpaScene.h"

#include "game/common/screen_factory.h"
#include "game/screens/scenes.h"

std::unique_ptr<engine::Scene> SpaScene::createScene() { return game::createScreenScene<SpaScene>(); }

namespace game {
std::unique_ptr<engine::Scene> createSpaSceneScene() { return SpaScene::createScene(); }
}  // namespace game
