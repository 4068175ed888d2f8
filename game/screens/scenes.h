// Scene factories of every screen, so one screen can open another without knowing its class.
#pragma once

#include <memory>

#include "engine/node.h"

namespace game {

std::unique_ptr<engine::Scene> createHelloWorldScene();
std::unique_ptr<engine::Scene> createLevelScreenScene();
std::unique_ptr<engine::Scene> createSpaSceneScene();
std::unique_ptr<engine::Scene> createMakeUpSceneScene();
std::unique_ptr<engine::Scene> createDressUpSceneScene();
std::unique_ptr<engine::Scene> createFinalScene();

}  // namespace game
