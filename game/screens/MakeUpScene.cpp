// The MakeUpScene screen (placeholder until the screen is built).
#include "game/screens/MakeUpScene.h"

#include "game/common/screen_factory.h"
#include "game/screens/scenes.h"

std::unique_ptr<engine::Scene> MakeUpScene::createScene() { return game::createScreenScene<MakeUpScene>(); }

namespace game {
std::unique_ptr<engine::Scene> createMakeUpSceneScene() { return MakeUpScene::createScene(); }
}  // namespace game
