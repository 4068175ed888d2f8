// The settings panel every stage carries (home, sound, restart, and back / next on some stages), and the
// single back item of a screen outside the stages.
#pragma once

#include <functional>
#include <memory>

#include "engine/menu.h"
#include "engine/node.h"

namespace game {

// Back: only a back item where the settings item would be, leading to the screen it came from.
enum class ChromeKind { Spa, MakeUp, DressUp, Back };

using SceneFactory = std::unique_ptr<engine::Scene> (*)();

struct ChromeHandlers {
    std::function<void()> restart;  // restartgame: a new copy of the same stage
    std::function<void()> prev;     // makeup's Prev_MakeUp (fifth slot)
    std::function<void()> next;     // Next_MakeUp of the spa (fifth slot) and the makeup (sixth slot)
    SceneFactory home = nullptr;    // where the home item leads (the stage selection screen)
    SceneFactory back = nullptr;    // where the back item of ChromeKind::Back leads
};

class StageChrome {
public:
    // The chrome build: items at their open offsets, joined to the menu in the class's order, the menu
    // added to `layer` at z 1000, the panel closed without sound, panelClosed set, then the creation sync.
    // Items are named for the dump after their members ("settingsButton", "homeItem", ...).
    void build(engine::Layer* layer, ChromeKind kind, ChromeHandlers handlers);

    // Opens or closes the panel (only while the settings item carries tag 1001), with the class's sound.
    void settings_Action();
    // Toggles MUSIC.
    void IsSound();
    // HomeMethod: TapSound2, then the home handler's screen through a 0.5 s fade.
    void HomeMethod();
    // The close steps, without sound (creation, and the dress-up screen's close-on-touch).
    void closePanel();
    // Sound item image, music and effect volume from MUSIC.
    void creationSync();

    engine::MenuItemImage* settingsButton = nullptr;
    engine::MenuItemImage* homeItem = nullptr;
    engine::MenuItemImage* soundItem = nullptr;
    engine::MenuItemImage* restartItem = nullptr;
    engine::MenuItemImage* prevItem = nullptr;
    engine::MenuItemImage* nextItem = nullptr;
    engine::MenuItemImage* backItem = nullptr;
    engine::Menu* settingsMenu = nullptr;
    bool panelClosed = false;

private:
    void openPanel();
    void goBack();
    ChromeKind kind_ = ChromeKind::Spa;
    ChromeHandlers handlers_;
    float frameScaleX_ = 0, frameScaleY_ = 0;
};

}  // namespace game
