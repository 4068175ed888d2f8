// The final showcase's layout, its character composition and its two icons.
#include "game/screens/Final.h"

#include "engine/director.h"
#include "engine/particles.h"
#include "game/common/backdrop.h"
#include "game/common/design_frame.h"
#include "game/common/screen_factory.h"
#include "game/common/sounds.h"
#include "game/screens/scenes.h"

std::unique_ptr<engine::Scene> Final::createScene() { return game::createScreenScene<Final>(); }

namespace game {
std::unique_ptr<engine::Scene> createFinalScene() { return Final::createScene(); }
}  // namespace game

bool Final::init() {
    auto frame = game::DesignFrame::current();
    visibleSize = frame.visibleSize;
    frameScaleX = frame.frameScaleX;
    frameScaleY = frame.frameScaleY;

    // No member keeps the star effect, so it stays unnamed.
    backgroundSprite = game::addBackdrop(*this, frame, "lastbg.png", "").background;

    AddCharacter();

    // The icons take both scales from the width factor, so they are drawn squeezed on every screen.
    auto* home = addChild(engine::Sprite::create("home.png"), 0);
    home->setName("homeButton");
    home->setPosition(visibleSize.width / game::kDesignWidth * 654.4587f,
                      visibleSize.height / game::kDesignHeight * 246.4362f);
    home->setScale(0.7f * frameScaleX, 0.5f * frameScaleX);
    homeButton = home;

    auto* replay = addChild(engine::Sprite::create("Refresh.png"), 0);
    replay->setName("replayButton");
    replay->setPosition(visibleSize.width / game::kDesignWidth * 654.4587f,
                        visibleSize.height / game::kDesignHeight * 346.4362f);
    replay->setScale(0.7f * frameScaleX, 0.5f * frameScaleX);
    replayButton = replay;

    addTouchListener({.onBegan = [this](const engine::Touch& t) { return onTouchBegan(t); },
                      .onMoved = [this](const engine::Touch& t) { onTouchMoved(t); },
                      .onEnded = [this](const engine::Touch& t) { onTouchEnded(t); }});
    addKeyListener({[this](engine::KeyCode k) { onKeyReleased(k); }});
    return true;
}

void Final::AddCharacter() {
    for (const auto& layer : game::dressup::kCharacterLayers) {
        auto sprite = layer.emptyInShowcase ? engine::Sprite::create() : engine::Sprite::create(layer.image);
        auto* s = addChild(std::move(sprite), layer.z);
        s->setName(layer.name);
        s->setPosition(visibleSize.width / game::kDesignWidth * layer.x,
                       visibleSize.height / game::kDesignHeight * layer.y);
        s->setScale(frameScaleX, frameScaleY);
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

bool Final::onTouchBegan(const engine::Touch& touch) {
    touchPoint = convertToNodeSpace(touch.getLocation());
    return true;
}

void Final::onTouchMoved(const engine::Touch& touch) { touchPoint = convertToNodeSpace(touch.getLocation()); }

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
