// A menu of two image items: the menu claims a touch that begins on an item and activates the item
// when the touch ends on it. Runs headless: the program taps each item and once beside them.
#include "engine/menu.h"

#include <cstdio>
#include <memory>
#include <string>

#include "engine/director.h"

namespace {

class MenuLayer : public engine::Layer {
public:
    MenuLayer() {
        auto menu = engine::Menu::create();
        menu->setPosition(240, 160);  // items are placed relative to the menu
        addItem(*menu, "home.png", "home", -60);
        addItem(*menu, "Refresh.png", "replay", 60);
        addChild(std::move(menu));
    }
    std::string chosen;

private:
    void addItem(engine::Menu& menu, const char* image, std::string name, float x) {
        auto item = engine::MenuItemImage::create(
            image, image, [this, name](engine::MenuItemImage*) { chosen += name + " "; });
        item->setPosition(x, 0);
        menu.addItem(std::move(item));
    }
};

}  // namespace

int main(int argc, char** argv) {
    engine::Director& director = engine::Director::get();
    director.setAssetRoot(argc > 1 ? argv[1] : BELLADORA_DEFAULT_ASSETS);
    auto scene = engine::Scene::create();
    MenuLayer* layer = scene->addChild(std::make_unique<MenuLayer>());
    director.runWithScene(std::move(scene));

    // Home, replay, then a tap on the empty middle of the screen's top, which chooses nothing.
    for (engine::Vec2 tap : {engine::Vec2(180, 160), engine::Vec2(300, 160), engine::Vec2(240, 300)}) {
        director.touchBegan(tap);
        director.touchEnded(tap);
        director.mainLoop(1.0f / 60.0f);
        std::printf("tap at (%.0f, %.0f): chosen so far: %s\n", tap.x, tap.y, layer->chosen.c_str());
    }
    const bool right = layer->chosen == "home replay ";
    director.reset();
    return right ? 0 : 1;
}
