// The dress-up stage: the character with the makeup carried over and the two-page wardrobe.
#pragma once

#include <array>
#include <memory>

#include "engine/node.h"
#include "engine/sprite.h"
#include "game/common/screen.h"
#include "game/common/stage_chrome.h"
#include "game/screens/dressup/character_layers.h"

// Declares the dress-up stage as a screen that also inherits the character's sprite pointers, so
// code that works on CharacterSprites can be given the screen itself. ScreenOf supplies
// createScene(), which constructs the object, runs init() and places it in a scene. After that the
// touch, key and update overrides drive it, sharing the current page, the per-category indices and
// the chosen flags.
class DressUpScene : public game::ScreenOf<DressUpScene>, public game::dressup::CharacterSprites {
public:
    // ScreenOf returns this from screenClass(), so the class does not compile into a usable screen
    // without it.
    static constexpr const char* kClassName = "DressUpScene";
    // The wardrobe's two pages of four category buttons.
    static constexpr int kWardrobePages = 2;
    bool init();
    engine::StateList describeState() const override;
    void update(float dt) override;

    // Completion check, run by every category tap.
    void showNextButton();
    void Tool_Sound();
    void TapSound2();

    void Particaldress();
    void Particalhair();
    void ParticalNeckless();
    void Particalbreclet();
    void Particalearring();
    void ParticalShoe();
    void ParticalBag();

private:
    // Declared only, which is enough here because the table is handed out by reference. Its 8
    // entries are two pages of four.
    struct WardrobeCategory;
    static const std::array<WardrobeCategory, 8>& wardrobeCategories();

    void buildCharacterAndNextButton();
    void createNextButton();
    void buildWardrobe();
    void applyMakeupFromRegistry();
    void restartgame();

    bool onTouchBegan(const engine::Touch& touch) override;
    void onTouchEnded(const engine::Touch& touch) override;
    void onKeyReleased(engine::KeyCode key) override;

    void showWardrobePage(int page);
    void runItemCycle(const WardrobeCategory& category);
    void pulse(engine::Sprite* button);
    void addEffect(const char* file, float x, float y);

    // Ints used as yes or no: 0 means not chosen yet.
    int hairChosen = 0;
    int dressChosen = 0;
    int earringsChosen = 0;
    int necklaceChosen = 0;
    int stockingsChosen = 0;
    int shoesChosen = 0;
    int gloveChosen = 0;
    int bagChosen = 0;

    // Held by value, so the address its menu callbacks capture lasts as long as the screen's
    // members do.
    game::StageChrome chrome;
    // Counts from 0, the page in view when the screen opens.
    int wardrobePage = 0;

    // Borrowed pointers: the layer owns the sprites as its children, so they must not be deleted
    // here. They are null until init() has built the screen.
    engine::Sprite* backgroundSprite = nullptr;
    engine::Sprite* hairButton = nullptr;
    engine::Sprite* dressButton = nullptr;
    engine::Sprite* earringsButton = nullptr;
    engine::Sprite* necklaceButton = nullptr;
    engine::Sprite* stockingsButton = nullptr;
    engine::Sprite* shoesButton = nullptr;
    engine::Sprite* gloveButton = nullptr;
    engine::Sprite* bagButton = nullptr;
    engine::Sprite* nextButton = nullptr;
    engine::Sprite* upButton = nullptr;
    engine::Sprite* downButton = nullptr;

    // init() overwrites most of these; hair and dress then start at 1.
    int hairIndex = 0;
    int dressIndex = 0;
    int earringsIndex = 0;
    int necklaceIndex = 0;
    int stockingsIndex = 0;
    int shoesIndex = 0;
    int gloveIndex = 0;
    int bagIndex = 0;
};
