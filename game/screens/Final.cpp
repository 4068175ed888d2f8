// The final showcase's layout, its character composition and its two icons.
#include "game/screens/Final.h"

#include "engine/director.h"
#include "engine/particles.h"
#include "game/common/backdrop.h"
#include "game/common/sounds.h"
#include "game/screens/scenes.h"

bool Final::init() {
    readDesignFrame();

    // No member keeps the star effect, so it stays unnamed.
    backgroundSprite = game::addBackdrop(*this, frame(), "lastbg.png", "").background;

    AddCharacter();

    // The icons take both scales from the width factor, so they are drawn squeezed on every screen.
    homeButton = addSprite("homeButton", "home.png", 654.4587f, 246.4362f, 0);
    homeButton->setScale(0.7f * frameScaleX, 0.5f * frameScaleX);
    replayButton = addSprite("replayButton", "Refresh.png", 654.4587f, 346.4362f, 0);
    replayButton->setScale(0.7f * frameScaleX, 0.5f * frameScaleX);

    listen();
    return true;
}

void Final::AddCharacter() {
    for (const auto& layer : game::dressup::kCharacterLayers) {
        auto sprite = layer.emptyInShowcase ? engine::Sprite::create() : engine::Sprite::create(layer.image);
        auto* s = addSprite(layer.name, std::move(sprite), design(layer.x, layer.y), layer.z);
        s->setVisible(layer.visible);
        this->*layer.member = s;
    }

    // The makeup carries over by its makeup choices, the clothes (and the hair and earrings, which the
    // wardrobe changes again) by the wardrobe's.
    using game::Look;
    using game::dressup::showRegistryItem;
    showRegistryItem(hairSprite, Look::DressUpHair);
    showRegistryItem(earringsSprite, Look::DressUpEarrings);
    showRegistryItem(eyesSprite, Look::Eyes);
    showRegistryItem(eyebrowsSprite, Look::Eyebrows);
    showRegistryItem(eyelashesSprite, Look::Eyelashes);
    showRegistryItem(eyeShadowSprite, Look::EyeShadow);
    showRegistryItem(lipsSprite, Look::Lips);
    showRegistryItem(gloveSprite, Look::Glove);
    showRegistryItem(dressSprite, Look::Dress);
    showRegistryItem(shoesSprite, Look::Shoes);
    showRegistryItem(necklaceSprite, Look::Necklace);
    showRegistryItem(bagSprite, Look::Bag);
    showRegistryItem(stockingsSprite, Look::Stockings);
}

void Final::onTouchEnded(const engine::Touch& touch) {
    touchPoint = convertToNodeSpace(touch.getLocation());
    if (homeButton->boundingBox().containsPoint(touchPoint)) {
        game::playGameSound("Button.mp3");
        engine::Director::get().replaceScene(game::createLevelScreenScene());
    } else if (replayButton->boundingBox().containsPoint(touchPoint)) {
        game::playGameSound("Button.mp3");
        engine::Director::get().replaceScene(game::createDressUpSceneScene());
    }
}

void Final::onKeyReleased(engine::KeyCode key) {
    if (key == engine::KeyCode::Back) engine::Director::get().replaceScene(game::createDressUpSceneScene());
}
