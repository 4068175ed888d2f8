// The dress-up screen's creation sequence, chrome hooks, key handling and dump state.
#include "game/screens/DressUpScene.h"

#include "engine/actions.h"
#include "engine/director.h"
#include "game/app/ads_and_events.h"
#include "game/common/sounds.h"
#include "game/screens/scenes.h"

namespace {

// The second page waits this far right until an arrow first shows it: design X 3200 is 2000 view points,
// 1520 points beyond the right edge of the 480-point view.
constexpr float kSecondPageParkedX = 3200.0f;

// One wardrobe button: where to store its sprite, its name and picture, its design point and its
// z. A member pointer rather than an address lets one static table serve every instance of the
// screen.
struct WardrobeButtonLayout {
    engine::Sprite* DressUpScene::*member;
    const char* name;
    const char* image;
    float x, y;
    int z;
};

}  // namespace

// The order matters. readDesignFrame() precedes the sprites, which take their scale from it; the
// character is built before the makeup is applied, since that step works on its sprites. Failure
// is not reported: the result is true whenever the end is reached.
bool DressUpScene::init() {
    game::createStageInterstitial();
    scheduleUpdate();

    game::AdmobHelper::getInstance()->openURL("LoadingChartboost");

    // Hair and dress start at 1, the others at 0. stockingsIndex and gloveIndex are not set here
    // and keep the 0 of their declarations.
    earringsIndex = 0;
    hairIndex = 1;
    necklaceIndex = 0;
    dressIndex = 1;
    shoesIndex = 0;
    bagIndex = 0;
    hairChosen = dressChosen = earringsChosen = necklaceChosen = 0;
    stockingsChosen = shoesChosen = gloveChosen = bagChosen = 0;

    readDesignFrame();

    buildCharacterAndNextButton();
    buildWardrobe();
    applyMakeupFromRegistry();

    // prev and next stay unset because the dress-up layout has no such items. home is a plain
    // function pointer, so the level screen is not built until the item is tapped.
    game::ChromeHandlers handlers;
    handlers.restart = [this] { restartgame(); };
    handlers.home = game::createLevelScreenScene;
    chrome.build(this, game::ChromeKind::DressUp, std::move(handlers));

    listen();
    return true;
}

void DressUpScene::buildCharacterAndNextButton() {
    backgroundSprite = addSprite("backgroundSprite", "dressup_bg.png",
                                 {visibleSize.width * 0.5f, visibleSize.height * 0.5f}, 0);

    // The layer table decides picture, place, depth and first visibility; its member pointer
    // stores each sprite in the CharacterSprites base, where later steps find it.
    for (const auto& layer : game::dressup::kCharacterLayers) {
        auto* s = addSprite(layer.name, layer.image, layer.x, layer.y, layer.z);
        s->setVisible(layer.visible);
        this->*layer.member = s;

        // The next button is made between the earrings and the dress.
        if (layer.member == &CharacterSprites::earringsSprite) createNextButton();
    }
}

// The button starts hidden with its animations already set going. They can run side by side
// because each changes something different: position once over 1.5 s, scale in a 4 s loop,
// rotation in a 1 s loop.
void DressUpScene::createNextButton() {
    auto* next = addSprite("nextButton", "next.png", {visibleSize.width * 0.5f, design(0, 120).y}, 50);
    next->setVisible(false);
    nextButton = next;
    next->runAction(engine::EaseBackInOut::create(
        engine::MoveTo::create(1.5f, engine::Vec2(visibleSize.width * 0.5f, frame().heightOverWidth(125)))));
    // RotateTo needs no frame factor, but ScaleTo sets an absolute scale, so the factors that
    // addSprite() applied must be multiplied in again. At a factor of 0.625 the button swings
    // between 0.5625 and 0.625; a bare 0.9 would enlarge it.
    next->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::ScaleTo::create(2.0f, 0.9f * frameScaleX, 0.9f * frameScaleY),
                                 engine::ScaleTo::create(2.0f, frameScaleX, frameScaleY))));
    next->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::RotateTo::create(0.5f, 2.0f), engine::RotateTo::create(0.5f, -2.0f))));
}

// The first four buttons stand in view at X 692, 160 units apart from Y 750 down to 270. The other
// four start parked off screen, which matches wardrobePage starting at 0.
void DressUpScene::buildWardrobe() {
    static const WardrobeButtonLayout kButtons[] = {
        {&DressUpScene::hairButton, "hairButton", "dressup_hairstyles_btn.png", 692, 750, 50},
        {&DressUpScene::dressButton, "dressButton", "dressup_dress_btn.png", 692, 590, 50},
        {&DressUpScene::earringsButton, "earringsButton", "dressup_earrings_btn.png", 692, 430, 50},
        {&DressUpScene::necklaceButton, "necklaceButton", "dressup_necklace_btn.png", 692, 270, 50},
        {&DressUpScene::stockingsButton, "stockingsButton", "dressup_stockings_btn.png", kSecondPageParkedX,
         140, 50},
        {&DressUpScene::shoesButton, "shoesButton", "dressup_shoes_btn.png", kSecondPageParkedX, 400, 50},
        {&DressUpScene::gloveButton, "gloveButton", "dressup_glove_btn.png", kSecondPageParkedX, 140, 50},
        {&DressUpScene::bagButton, "bagButton", "dressup_bag_btn.png", kSecondPageParkedX, 270, 50},
        {&DressUpScene::upButton, "upButton", "dressup_up.png", 693.545f, 865.4031f, 10},
        {&DressUpScene::downButton, "downButton", "dressup_down.png", 693.545f, 160.5805f, 10},
    };
    for (const auto& b : kButtons) this->*b.member = addSprite(b.name, b.image, b.x, b.y, b.z);
    // The dimmed arrow is the one that leads nowhere from the page on screen.
    upButton->setOpacity(100);
    downButton->setOpacity(255);
}

// Covers the makeup categories whose catalogue rows have a dress-up picture; eyeliner and blusher
// have none. The wardrobe's own DressUp looks are not read here.
void DressUpScene::applyMakeupFromRegistry() {
    using game::Look;
    using game::dressup::showRegistryItem;
    showRegistryItem(hairSprite, Look::Hair);
    showRegistryItem(earringsSprite, Look::Earrings);
    showRegistryItem(eyesSprite, Look::Eyes);
    showRegistryItem(eyebrowsSprite, Look::Eyebrows);
    showRegistryItem(eyelashesSprite, Look::Eyelashes);
    showRegistryItem(eyeShadowSprite, Look::EyeShadow);
    showRegistryItem(lipsSprite, Look::Lips);
}

// Builds a whole new screen, so indices and chosen flags start afresh, while the registry
// variables are left alone and the makeup can be applied again.
void DressUpScene::restartgame() {
    TapSound2();
    engine::Director::get().replaceSceneWithFade(0.5f, game::createDressUpSceneScene());
}

// Called by the engine because init() asked for it with scheduleUpdate(); the elapsed time is not
// used.
void DressUpScene::update(float dt) { game::interstitialUpkeep(); }

// Unlike the home item, the Back key leaves at once, with no fade and no tap sound.
void DressUpScene::onKeyReleased(engine::KeyCode key) {
    if (key == engine::KeyCode::Back) engine::Director::get().replaceScene(game::createLevelScreenScene());
}

void DressUpScene::Tool_Sound() { game::playGameSound("Tap_Sound.mp3"); }
// The game:: prefix is required: inside the class the plain name means this method, which would
// call itself without end.
void DressUpScene::TapSound2() { game::TapSound2(); }

// The chosen fields are ints, so the bool conversion reports any nonzero value as true.
engine::StateList DressUpScene::describeState() const {
    return {
        {"hairIndex", int64_t(hairIndex)},
        {"dressIndex", int64_t(dressIndex)},
        {"earringsIndex", int64_t(earringsIndex)},
        {"necklaceIndex", int64_t(necklaceIndex)},
        {"stockingsIndex", int64_t(stockingsIndex)},
        {"shoesIndex", int64_t(shoesIndex)},
        {"gloveIndex", int64_t(gloveIndex)},
        {"bagIndex", int64_t(bagIndex)},
        {"hairChosen", bool(hairChosen)},
        {"dressChosen", bool(dressChosen)},
        {"earringsChosen", bool(earringsChosen)},
        {"necklaceChosen", bool(necklaceChosen)},
        {"stockingsChosen", bool(stockingsChosen)},
        {"shoesChosen", bool(shoesChosen)},
        {"gloveChosen", bool(gloveChosen)},
        {"bagChosen", bool(bagChosen)},
        {"wardrobePage", int64_t(wardrobePage)},
        {"panelClosed", chrome.panelClosed},
    };
}
