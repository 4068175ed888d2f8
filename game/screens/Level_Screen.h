// The stage selection screen: three sections that open the stages, and a back image to the home screen.
#pragma once

#include <memory>
#include <string>

#include "engine/node.h"
#include "engine/particles.h"
#include "engine/sprite.h"

class Level_Screen : public engine::Layer {
public:
    static std::unique_ptr<engine::Scene> createScene();
    bool init();
    std::string screenClass() const override { return "Level_Screen"; }
    engine::StateList describeState() const override;

    void load_btn(float dt);
    void load_btn3(float dt);
    void Home();
    void Spa_Scene();
    void MakeUp_Scene();
    void DressUp_Scene();

    engine::Vec2 touchPoint;
    engine::Size visibleSize;
    float frameScaleX = 0;
    float frameScaleY = 0;
    engine::Sprite* backgroundSprite = nullptr;
    engine::ParticleSystem* starsEffect = nullptr;
    engine::Sprite* backButton = nullptr;
    engine::Sprite* spaSection = nullptr;
    engine::Sprite* makeupSection = nullptr;
    engine::Sprite* dressUpSection = nullptr;

private:
    engine::Sprite* addElement(const char* name, const char* file, float x, float y);
    void slideTo(engine::Sprite* element, float x, float y);
    void pulse(engine::Sprite* element);
    bool onTouchBegan(const engine::Touch& touch);
    void onTouchMovedOrEnded(const engine::Touch& touch);
    void onKeyReleased(engine::KeyCode key);
};
