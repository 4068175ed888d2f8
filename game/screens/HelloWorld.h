// The home screen: background, stars, the sliding play button, the banner and the back-key exit rule.
#pragma once

#include <memory>
#include <string>

#include "engine/node.h"
#include "engine/particles.h"
#include "engine/sprite.h"

class HelloWorld : public engine::Layer {
public:
    static std::unique_ptr<engine::Scene> createScene();
    bool init();
    std::string screenClass() const override { return "HelloWorld"; }
    engine::StateList describeState() const override;

    void update(float dt) override;
    void load_btn_3(float dt);
    void showPopup();
    void Timer(float dt);
    void menuCloseCallback(engine::Node* sender);

    engine::Vec2 touchPoint;
    engine::Size visibleSize;
    float frameScaleX = 0;
    float frameScaleY = 0;
    engine::Sprite* backgroundSprite = nullptr;
    engine::Sprite* playButton = nullptr;
    engine::Sprite* exitPopup = nullptr;
    engine::ParticleSystem* starsEffect = nullptr;
    int backPressCount = 0;
    int exitCountdown = 0;

private:
    bool onTouchBegan(const engine::Touch& touch);
    void onTouchMovedOrEnded(const engine::Touch& touch);
    void onKeyReleased(engine::KeyCode key);
};
