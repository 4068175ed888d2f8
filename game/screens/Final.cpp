// The final showcase's layout, its character composition and its two icons.
#include "game/screens/Final.h"

#include "engine/director.h"
#include "engine/particles.h"
#include "game/common/backdrop.h"
#include "game/common/design_frame.h"
#include "game/common/look_registry.h"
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

    using game::dressup::showRegistryItem;
    showRegistryItem(hairSprite, BRIDGE_DU_HAIR, "dressup_hair_", 9);
    showRegistryItem(earringsSprite, BRIDGE_DU_EARING, "dressup_earings_", 10);
    showRegistryItem(eyesSprite, BRIDGE_EYES, "dressup_eyes_", 9);
    showRegistryItem(eyebrowsSprite, BRIDGE_EYEBROW, "dressup_eyebro_", 9);
    showRegistryItem(eyelashesSprite, BRIDGE_EYELESH, "dressup_eyelash_", 9);
    showRegistryItem(eyeShadowSprite, BRIDGE_EYESHADOW, "dressup_eyeshad_", 9);
    showRegistryItem(lipsSprite, BRIDGE_LIPS, "dressup_lips_", 9);
    showRegistryItem(gloveSprite, BRIDGE_DU_GLOVE, "dressup_glove_", 10);
    showRegistryItem(dressSprite, BRIDGE_DU_DRESS, "dressup_dress_", 10);
    showRegistryItem(shoesSprite, BRIDGE_DU_SHOE, "dressup_shoes_", 10);
    showRegistryItem(necklaceSprite, BRIDGE_DU_NECKLESS, "dressup_necklace_", 10);
    showRegistryItem(bagSprite, BRIDGE_DU_BAG, "dressup_bag_", 10);
    showRegistryItem(stockingsSprite, BRIDGE_DU_STOCKINGS, "dressup_stockings_", 8);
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
