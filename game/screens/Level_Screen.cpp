// The stage selection screen's creation, the slides of its sections and what each tap opens.
#include "game/screens/Level_Screen.h"

#include "engine/actions.h"
#include "engine/director.h"
#include "game/app/ads_and_events.h"
#include "game/app/game_config.h"
#include "game/common/backdrop.h"
#include "game/common/design_frame.h"
#include "game/common/screen_factory.h"
#include "game/common/sounds.h"
#include "game/screens/scenes.h"

std::unique_ptr<engine::Scene> Level_Screen::createScene() { return game::createScreenScene<Level_Screen>(); }

namespace game {
std::unique_ptr<engine::Scene> createLevelScreenScene() { return Level_Screen::createScene(); }
}  // namespace game

bool Level_Screen::init() {
    game::AdmobHelper::getInstance()->openURL(game::gameConfig().admobSecondPublisherUnit);

    const game::DesignFrame frame = game::DesignFrame::current();
    visibleSize = frame.visibleSize;
    frameScaleX = frame.frameScaleX;
    frameScaleY = frame.frameScaleY;

    const game::Backdrop backdrop = game::addBackdrop(*this, frame, "levelscreen_bg.png", "starsEffect");
    backgroundSprite = backdrop.background;
    starsEffect = backdrop.stars;

    backButton = addElement("backButton", "back.png", -104.45874f, 246.436203f);
    spaSection = addElement("spaSection", "levelscreen_spasection.png", 190, -400);
    makeupSection = addElement("makeupSection", "levelscreen_makeupsection.png", 565, -400);
    dressUpSection = addElement("dressUpSection", "levelscreen_dressupsection.png", 384, -780);

    addTouchListener({.onBegan = [this](const engine::Touch& t) { return onTouchBegan(t); },
                      .onMoved = [this](const engine::Touch& t) { onTouchMovedOrEnded(t); },
                      .onEnded = [this](const engine::Touch& t) { onTouchMovedOrEnded(t); }});
    addKeyListener({[this](engine::KeyCode k) { onKeyReleased(k); }});

    scheduleOnce([this](float dt) { load_btn(dt); }, "load_btn", 1.2f);
    scheduleOnce([this](float dt) { load_btn3(dt); }, "load_btn3", 1.6f);
    return true;
}

engine::Sprite* Level_Screen::addElement(const char* name, const char* file, float x, float y) {
    engine::Sprite* s = addChild(engine::Sprite::create(file), 0);
    s->setName(name);
    s->setPosition(game::DesignFrame::current().point(x, y));
    s->setScale(frameScaleX, frameScaleY);
    return s;
}

void Level_Screen::slideTo(engine::Sprite* element, float x, float y) {
    element->runAction(engine::EaseBackInOut::create(
        engine::MoveTo::create(1.0f, game::DesignFrame::current().point(x, y))));
}

void Level_Screen::load_btn(float dt) {
    slideTo(spaSection, 190, 680);
    slideTo(makeupSection, 565, 680);
}

void Level_Screen::load_btn3(float dt) {
    slideTo(dressUpSection, 384, 230);
    slideTo(backButton, 104.45874f, 246.436203f);
}

void Level_Screen::pulse(engine::Sprite* element) {
    element->runAction(
        engine::Sequence::create(engine::ScaleTo::create(0.2f, 1.2f * frameScaleX, 1.2f * frameScaleY),
                                 engine::ScaleTo::create(0.2f, frameScaleX, frameScaleY)));
}

bool Level_Screen::onTouchBegan(const engine::Touch& touch) {
    touchPoint = convertToNodeSpace(touch.getLocation());
    // Independent tests: a touch inside two elements while they slide runs both, in this order.
    if (backButton->boundingBox().containsPoint(touchPoint)) {
        game::TapSound();
        Home();
    }
    if (spaSection->boundingBox().containsPoint(touchPoint)) {
        game::TapSound();
        game::trackAfLevel("Level Started", "Level 2 : Spa up Screen");
        Spa_Scene();
    }
    if (makeupSection->boundingBox().containsPoint(touchPoint)) {
        game::TapSound();
        game::trackAfLevel("Level Started", "Level 3 : Makeup Screen");
        MakeUp_Scene();
    }
    if (dressUpSection->boundingBox().containsPoint(touchPoint)) {
        game::TapSound();
        game::trackAfLevel("Level Started", "Level 3 : Dress up Screen");
        DressUp_Scene();
    }
    return true;
}

void Level_Screen::onTouchMovedOrEnded(const engine::Touch& touch) {
    touchPoint = convertToNodeSpace(touch.getLocation());
}

void Level_Screen::onKeyReleased(engine::KeyCode key) {
    if (key == engine::KeyCode::Back) engine::Director::get().replaceScene(game::createHelloWorldScene());
}

void Level_Screen::Home() {
    pulse(backButton);
    engine::Director::get().replaceSceneWithFade(0.5f, game::createHelloWorldScene());
}

void Level_Screen::Spa_Scene() {
    pulse(spaSection);
    engine::Director::get().replaceSceneWithFade(0.5f, game::createSpaSceneScene());
}

void Level_Screen::MakeUp_Scene() {
    pulse(makeupSection);
    engine::Director::get().replaceSceneWithFade(0.5f, game::createMakeUpSceneScene());
}

void Level_Screen::DressUp_Scene() {
    pulse(dressUpSection);
    engine::Director::get().replaceSceneWithFade(0.5f, game::createDressUpSceneScene());
}

engine::StateList Level_Screen::describeState() const {
    return {{"touchPoint.x", double(touchPoint.x)}, {"touchPoint.y", double(touchPoint.y)}};
}
