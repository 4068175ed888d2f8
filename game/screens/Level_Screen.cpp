// The stage selection screen's creation, the slides of its sections and what each tap opens.
#include "game/screens/Level_Screen.h"

#include "engine/actions.h"
#include "engine/director.h"
#include "game/app/ads_and_events.h"
#include "game/app/game_config.h"
#include "game/common/backdrop.h"
#include "game/common/design_frame.h"
#include "game/common/sounds.h"
#include "game/screens/scenes.h"

// Builds the stage menu with its sections and back image parked off screen, then lets two one-shot
// timers slide them into place. Each touch is tested against the four moving sprites' current
// boxes, so an element can be tapped while it is still sliding. A hit plays the tap sound, reports
// an event for a section, pulses the sprite and fades to the next scene.
bool Level_Screen::init() {
    game::AdmobHelper::getInstance()->openURL(game::gameConfig().admobSecondPublisherUnit);

    readDesignFrame();

    const game::Backdrop backdrop = game::addBackdrop(*this, frame(), "levelscreen_bg.png", "starsEffect");
    backgroundSprite = backdrop.background;
    starsEffect = backdrop.stars;

    backButton = addSprite("backButton", "back.png", -104.45874f, 246.436203f, 0);
    spaSection = addSprite("spaSection", "levelscreen_spasection.png", 190, -400, 0);
    makeupSection = addSprite("makeupSection", "levelscreen_makeupsection.png", 565, -400, 0);
    dressUpSection = addSprite("dressUpSection", "levelscreen_dressupsection.png", 384, -780, 0);

    listen();

    // The slides overlap: the upper sections move from 1.2 s to 2.2 s, the dress-up section and
    // the back image from 1.6 s to 2.6 s.
    scheduleOnce([this](float dt) { load_btn(dt); }, "load_btn", 1.2f);
    scheduleOnce([this](float dt) { load_btn3(dt); }, "load_btn3", 1.6f);
    return true;
}

void Level_Screen::slideTo(engine::Sprite* element, float x, float y) {
    // The target is absolute, so the resting place does not depend on where the element starts.
    // The easing pulls back a little first and overshoots before it settles.
    element->runAction(engine::EaseBackInOut::create(engine::MoveTo::create(1.0f, design(x, y))));
}

void Level_Screen::load_btn(float dt) {
    slideTo(spaSection, 190, 680);
    slideTo(makeupSection, 565, 680);
}

void Level_Screen::load_btn3(float dt) {
    slideTo(dressUpSection, 384, 230);
    // The same distance as the parked x of -104.45874, mirrored to the inner side of the left
    // edge.
    slideTo(backButton, 104.45874f, 246.436203f);
}

void Level_Screen::pulse(engine::Sprite* element) {
    // Takes 0.4 s in all and ends on the plain frame scale, so an element with another resting
    // scale would lose it here.
    element->runAction(
        engine::Sequence::create(engine::ScaleTo::create(0.2f, 1.2f * frameScaleX, 1.2f * frameScaleY),
                                 engine::ScaleTo::create(0.2f, frameScaleX, frameScaleY)));
}

bool Level_Screen::onTouchBegan(const engine::Touch& touch) {
    // Bounding boxes are in the coordinates of the parent, this layer, so the touch has to be
    // converted before the tests.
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

void Level_Screen::onKeyReleased(engine::KeyCode key) {
    // The key changes the scene at once, with no sound, pulse or fade, unlike a tap on the back
    // image.
    if (key == engine::KeyCode::Back) engine::Director::get().replaceScene(game::createHelloWorldScene());
}

void Level_Screen::Home() {
    // The pulse lasts 0.4 s and the fade 0.5 s, so the pulse has time to finish during the
    // transition.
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
