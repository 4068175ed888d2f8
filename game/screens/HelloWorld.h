// The home screen: background, stars, the sliding play button, the banner and the back-key exit rule.
#pragma once

#include <memory>
#include <string>

#include "engine/particles.h"
#include "engine/sprite.h"
#include "game/common/screen.h"

// The play button waits off screen until load_btn_3() slides it in. A key release shows a hint and
// starts Timer(), whose last tick fades that hint and resets the press count.
class HelloWorld : public game::ScreenOf<HelloWorld> {
public:
    static constexpr const char* kClassName = "HelloWorld";
    bool init();
    engine::StateList describeState() const override;

    void update(float dt) override;
    void load_btn_3(float dt);
    void showPopup();
    void Timer(float dt);
    void menuCloseCallback(engine::Node* sender);

    engine::Sprite* backgroundSprite = nullptr;
    engine::Sprite* playButton = nullptr;
    engine::Sprite* exitPopup = nullptr;
    engine::ParticleSystem* starsEffect = nullptr;
    // Set to 1 by init(); a Back release ends the app only when this is exactly 2.
    int backPressCount = 0;
    int exitCountdown = 0;

private:
    bool onTouchBegan(const engine::Touch& touch) override;
    void onKeyReleased(engine::KeyCode key) override;
};
