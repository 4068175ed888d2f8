// The dress-up screen's touches: the page arrows, the item cycles with their effects, and completion.
#include "engine/actions.h"
#include "engine/director.h"
#include "engine/particles.h"
#include "game/app/ads_and_events.h"
#include "game/app/game_config.h"
#include "game/common/look_catalogue.h"
#include "game/common/sounds.h"
#include "game/screens/DressUpScene.h"
#include "game/screens/scenes.h"
#include "platform/android_log.h"

// Turns touches on the dress-up screen into wardrobe page flips, item changes on the character and
// finally the move to the final scene. The arrows answer when a touch begins, the category buttons
// and the next button when it ends. Each category is one row of member pointers, so runItemCycle
// serves all eight with the same code. It sets the category's chosen flag, which showNextButton
// tests, and writes the item number to the look variable that outlives the tap.
struct DressUpScene::WardrobeCategory {
    engine::Sprite* DressUpScene::*button;
    engine::Sprite* DressUpScene::*sprite;
    int DressUpScene::*index;
    int DressUpScene::*chosen;
    game::Look look;
    void (DressUpScene::*effect)();
};

// In the order the touch-ended handler tests the buttons.
const std::array<DressUpScene::WardrobeCategory, 8>& DressUpScene::wardrobeCategories() {
    using D = DressUpScene;
    using game::Look;
    // Built on the first call and then kept. The rows hold member pointers rather than sprites, so
    // the same table also serves a scene created later.
    static const std::array<WardrobeCategory, 8> kCategories = {{
        {&D::hairButton, &D::hairSprite, &D::hairIndex, &D::hairChosen, Look::DressUpHair, &D::Particalhair},
        {&D::dressButton, &D::dressSprite, &D::dressIndex, &D::dressChosen, Look::Dress, &D::Particaldress},
        {&D::earringsButton, &D::earringsSprite, &D::earringsIndex, &D::earringsChosen, Look::DressUpEarrings,
         &D::Particalearring},
        {&D::necklaceButton, &D::necklaceSprite, &D::necklaceIndex, &D::necklaceChosen, Look::Necklace,
         &D::ParticalNeckless},
        {&D::stockingsButton, &D::stockingsSprite, &D::stockingsIndex, &D::stockingsChosen, Look::Stockings,
         &D::ParticalShoe},
        {&D::shoesButton, &D::shoesSprite, &D::shoesIndex, &D::shoesChosen, Look::Shoes, &D::ParticalShoe},
        {&D::bagButton, &D::bagSprite, &D::bagIndex, &D::bagChosen, Look::Bag, &D::ParticalBag},
        {&D::gloveButton, &D::gloveSprite, &D::gloveIndex, &D::gloveChosen, Look::Glove, &D::Particalbreclet},
    }};
    return kCategories;
}

bool DressUpScene::onTouchBegan(const engine::Touch& touch) {
    touchPoint = convertToNodeSpace(touch.getLocation());
    // Closing the panel does not use up the touch: the same touch can still press an arrow below.
    if (!chrome.panelClosed) chrome.closePanel();

    if (downButton->boundingBox().containsPoint(touchPoint)) {
        Tool_Sound();
        // The arrow sounds on every press, but the page changes only if the other one is showing.
        if (wardrobePage == 0) showWardrobePage(1);
    }
    if (upButton->boundingBox().containsPoint(touchPoint)) {
        Tool_Sound();
        if (wardrobePage == 1) showWardrobePage(0);
    }
    return true;
}

// Both pages keep their buttons visible and only trade places. For page 1 the stockings button
// goes to (692, 750) and the hair button to (2000, 750). The far x matters beyond looks:
// onTouchEnded tests all eight buttons without asking which page is up, so a button left in the
// column would still react.
void DressUpScene::showWardrobePage(int page) {
    static const float kSlotY[4] = {750, 590, 430, 270};
    engine::Sprite* firstPage[4] = {hairButton, dressButton, earringsButton, necklaceButton};
    engine::Sprite* secondPage[4] = {stockingsButton, shoesButton, gloveButton, bagButton};
    float firstX = page == 0 ? 692 : 2000;
    float secondX = page == 0 ? 2000 : 692;
    for (int slot = 0; slot < 4; ++slot) {
        firstPage[slot]->setPosition(design(firstX, kSlotY[slot]));
        secondPage[slot]->setPosition(design(secondX, kSlotY[slot]));
    }
    wardrobePage = page;
    // Opacity 100 marks the arrow that has no page to go to; it does not disable it.
    upButton->setOpacity(page == 0 ? 100 : 255);
    downButton->setOpacity(page == 0 ? 255 : 100);
}

void DressUpScene::onTouchEnded(const engine::Touch& touch) {
    touchPoint = convertToNodeSpace(touch.getLocation());

    // There is no break after a hit, so the remaining buttons are tested too, in table order.
    for (const auto& category : wardrobeCategories())
        if ((this->*category.button)->boundingBox().containsPoint(touchPoint)) runItemCycle(category);

    // The button keeps its bounding box while hidden, so without the visibility test a touch there
    // could leave the stage early.
    if (nextButton->isVisible() && nextButton->boundingBox().containsPoint(touchPoint)) {
        pulse(nextButton);
        game::showInterstitialIfLoaded();
        engine::Director::get().replaceSceneWithFade(0.5f, game::createFinalScene());
    }
}

void DressUpScene::runItemCycle(const WardrobeCategory& category) {
    engine::Sprite* sprite = this->*category.sprite;
    // A reference, so the increment and the wrap below change the scene's own counter.
    int& index = this->*category.index;
    const game::LookCategory& items = game::lookCategory(category.look);

    pulse(this->*category.button);
    sprite->setVisible(true);
    ++index;
    this->*category.chosen = 1;
    // Runs before the new item is shown, so the eighth category's first tap already completes the stage.
    showNextButton();
    // Items are numbered from 1. With five items, a tap while item 5 is on raises the index to 6,
    // and it wraps to 1 before a picture is looked up.
    if (index > items.items) index = 1;
    sprite->setTexture(items.dressUpPicture.file(index));
    (this->*category.effect)();
    game::playGameSound(items.sound);
    *items.value = index;
}

// Both targets are absolute scales built from the frame scale, so repeated taps cannot make the
// button grow step by step.
void DressUpScene::pulse(engine::Sprite* button) {
    button->runAction(
        engine::Sequence::create(engine::ScaleTo::create(0.2f, 1.2f * frameScaleX, 1.2f * frameScaleY),
                                 engine::ScaleTo::create(0.2f, frameScaleX, frameScaleY)));
}

void DressUpScene::showNextButton() {
    // One flag still at zero is enough to stop here. Tapping the same category again only sets its
    // flag to 1 once more and brings the button no closer.
    if (!(hairChosen && dressChosen && earringsChosen && necklaceChosen && stockingsChosen && shoesChosen &&
          gloveChosen && bagChosen))
        return;
    platform::androidLogWrite(platform::ANDROID_LOG_ERROR, "Showing Next Button", "DONE");
    nextButton->setVisible(true);
    game::trackAdjustEvent(game::gameConfig().adjustTokenDressUp);
    game::trackLevelAchieved("Level 3 : Dress up Screen");
}

void DressUpScene::addEffect(const char* file, float x, float y) {
    auto effect = engine::ParticleSystem::create(file);
    effect->setPosition(design(x, y));
    // The second call wins: the effect ends up uniformly scaled by the height factor.
    effect->setScale(frameScaleX);
    effect->setScale(frameScaleY);
    // The move hands the effect over to the scene, so position and scale must be set before it. Z
    // 100 lies above the character's layers, which go up to 7.
    addChild(std::move(effect), 100);
}

void DressUpScene::Particalhair() { addEffect("Hair_partical.plist", 349.057f, 891.3768f); }
void DressUpScene::Particaldress() { addEffect("star_blue.plist", 329.0898f, 594.8639f); }
// One burst for each ear: x 311 and 382 lie evenly about the earrings layer at x 346.
void DressUpScene::Particalearring() {
    addEffect("star_earring.plist", 311.1193f, 806.5163f);
    addEffect("star_earring.plist", 382.0029f, 806.5163f);
}
void DressUpScene::ParticalNeckless() { addEffect("star_blue.plist", 335.0799f, 744.6179f); }
// Serves the stockings row as well, so their stars also appear at the feet, although the stockings
// layer is centred near y 320.
void DressUpScene::ParticalShoe() { addEffect("star_blue.plist", 353.0504f, 105.6674f); }
void DressUpScene::ParticalBag() { addEffect("star_blue.plist", 476.8471f, 586.877f); }
void DressUpScene::Particalbreclet() {
    addEffect("star_earring.plist", 266.1931f, 621.8196f);
    addEffect("star_earring.plist", 449.8913f, 602.8508f);
}
