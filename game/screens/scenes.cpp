// The screens' factories and their list: one line each.
#include "game/screens/scenes.h"

#include "game/screens/DressUpScene.h"
#include "game/screens/Final.h"
#include "game/screens/HelloWorld.h"
#include "game/screens/Level_Screen.h"
#include "game/screens/MakeUpScene.h"
#include "game/screens/SpaScene.h"

namespace game {

// Each factory passes on its class's own createScene() and hands the new scene to the caller, who
// owns it.
std::unique_ptr<engine::Scene> createHelloWorldScene() { return HelloWorld::createScene(); }
std::unique_ptr<engine::Scene> createLevelScreenScene() { return Level_Screen::createScene(); }
std::unique_ptr<engine::Scene> createSpaSceneScene() { return SpaScene::createScene(); }
std::unique_ptr<engine::Scene> createMakeUpSceneScene() { return MakeUpScene::createScene(); }
std::unique_ptr<engine::Scene> createDressUpSceneScene() { return DressUpScene::createScene(); }
std::unique_ptr<engine::Scene> createFinalScene() { return Final::createScene(); }

// The size is part of the return type, so adding a screen means changing the 6 in the header too.
const std::array<ScreenEntry, 6>& gameScreens() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. It holds function pointers, which means that reading the list creates no scene.
    static const std::array<ScreenEntry, 6> screens{{
        {HelloWorld::kClassName, &createHelloWorldScene},
        {Level_Screen::kClassName, &createLevelScreenScene},
        {SpaScene::kClassName, &createSpaSceneScene},
        {MakeUpScene::kClassName, &createMakeUpSceneScene},
        {DressUpScene::kClassName, &createDressUpSceneScene},
        {Final::kClassName, &createFinalScene},
    }};
    return screens;
}

}  // namespace game
