// The home screen's creation, its ad upkeep, the play button and the exit rule of the back key.
#include "game/screens/HelloWorld.h"

#include "engine/actions.h"
#include "engine/director.h"
#include "game/app/ads_and_events.h"
#include "game/app/game_config.h"
#include "game/common/backdrop.h"
#include "game/common/design_frame.h"
#include "game/screens/scenes.h"

namespace {

constexpr float kPlayButtonY = 209.4969f;
constexpr float kPlayButtonParkedX = -617.9971f;
constexpr float kPlayButtonShownX = 382.0029f;
// Where a withdrawn hint goes, in layer points: out of the way once it has faded.
constexpr engine::Vec2 kWithdrawnHint{100, -20};
constexpr int kExitSeconds = 5;

}  // namespace

bool HelloWorld::init() {
    exitCountdown = kExitSeconds;
    game::trackAfLevel("Level Reached", "Level Screen");

    // Each visit brings a banner of its own; the one before stays where it is.
    banner_view = new platform::ads::BannerView();
    banner_view->initialize(game::getAdParent(), kBannerAdUnit, platform::ads::AdSize{});
    if (interstitial_ad)
        interstitial_ad->initialize(game::getAdParent(), game::gameConfig().admobInterstitialUnit);
    scheduleUpdate();

    readDesignFrame();
    backPressCount = 1;

    const game::Backdrop backdrop = game::addBackdrop(*this, frame(), "mainscreen_bg.png", "starsEffect");
    backgroundSprite = backdrop.background;
    starsEffect = backdrop.stars;

    playButton = addSprite("playButton", "mainscreen_play_btn.png", kPlayButtonParkedX, kPlayButtonY, 0);

    listen();
    scheduleOnce([this](float dt) { load_btn_3(dt); }, "load_btn_3", 0.7f);
    return true;
}

void HelloWorld::update(float dt) {
    using platform::ads::FutureStatus;
    // Shown once per banner: after the first load the load result is never invalid again.
    if (banner_view && banner_view->initializeLastResult() == FutureStatus::Complete &&
        banner_view->loadLastResult() == FutureStatus::Invalid) {
        banner_view->moveTo(platform::ads::BannerPosition::Top);
        banner_view->show();
        banner_view->load(platform::ads::AdRequest{});
    }
    game::interstitialUpkeep();
}

void HelloWorld::load_btn_3(float dt) {
    playButton->runAction(
        engine::EaseBackInOut::create(engine::MoveTo::create(1.0f, design(kPlayButtonShownX, kPlayButtonY))));
}

bool HelloWorld::onTouchBegan(const engine::Touch& touch) {
    touchPoint = convertToNodeSpace(touch.getLocation());
    if (playButton->boundingBox().containsPoint(touchPoint)) {
        playButton->runAction(
            engine::Sequence::create(engine::ScaleTo::create(0.2f, 1.1f * frameScaleX, 1.1f * frameScaleY),
                                     engine::ScaleTo::create(0.2f, frameScaleX, frameScaleY)));
        game::showInterstitialIfLoaded();
        engine::Director::get().replaceSceneWithFade(0.5f, game::createLevelScreenScene());
    }
    return true;
}

void HelloWorld::onKeyReleased(engine::KeyCode key) {
    if (key == engine::KeyCode::Back && backPressCount == 2) {
        menuCloseCallback(this);
        return;
    }
    showPopup();
    schedule([this](float dt) { Timer(dt); }, "Timer", 1.0f);
    ++backPressCount;
}

void HelloWorld::showPopup() {
    if (exitPopup) exitPopup->setName("");
    exitPopup = addChild(engine::Sprite::create("blank.png"), 0);
    exitPopup->setName("exitPopup");
    exitPopup->setPosition(visibleSize.width / 2, visibleSize.height / 2);
    exitPopup->setScale(1.3f * frameScaleX, 1.3f * frameScaleY);
}

void HelloWorld::Timer(float dt) {
    --exitCountdown;
    if (exitCountdown != 0) return;
    unschedule("Timer");
    exitCountdown = kExitSeconds;
    // Only the newest hint goes; earlier ones stay until the screen is replaced.
    exitPopup->runAction(engine::Sequence::create(engine::FadeOut::create(1.0f),
                                                  engine::MoveTo::create(1.0f, kWithdrawnHint)));
    backPressCount = 1;
}

void HelloWorld::menuCloseCallback(engine::Node* sender) { engine::Director::get().end(); }

engine::StateList HelloWorld::describeState() const {
    return {{"touchPoint.x", double(touchPoint.x)},
            {"touchPoint.y", double(touchPoint.y)},
            {"backPressCount", int64_t(backPressCount)},
            {"exitCountdown", int64_t(exitCountdown)}};
}
