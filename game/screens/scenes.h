// Scene factories of every screen, so one screen can open another without knowing its class, and the
// list of the game's screens for the tools.
#pragma once

#include <array>
#include <memory>

#include "engine/node.h"

namespace game {

std::unique_ptr<engine::Scene> createHelloWorldScene();
std::unique_ptr<engine::Scene> createLevelScreenScene();
std::unique_ptr<engine::Scene> createSpaSceneScene();
std::unique_ptr<engine::Scene> createMakeUpSceneScene();
std::unique_ptr<engine::Scene> createDressUpSceneScene();
std::unique_ptr<engine::Scene> createFinalScene();

struct ScreenEntry {
    const char* screenClass;  // as the trace and the dump name it
    std::unique_ptr<engine::Scene> (*create)();
};

// Every screen the game shows, home first.
const std::array<ScreenEntry, 6>& gameScreens();

}  // namespace game
