// The stage selection screen: three sections that open the stages, and a back image to the home screen.
#pragma once

#include <memory>
#include <string>

#include "engine/particles.h"
#include "engine/sprite.h"
#include "game/common/screen.h"

// init() creates every sprite and starts the timers that call load_btn() and load_btn3().
// Afterwards touches lead to Home() or one of the three scene methods, each of which pulses its
// sprite and replaces the scene.
class Level_Screen : public game::ScreenOf<Level_Screen> {
public:
    static constexpr const char* kClassName = "Level_Screen";
    bool init();
    engine::StateList describeState() const override;

    void load_btn(float dt);
    void load_btn3(float dt);
    void Home();
    void Spa_Scene();
    void MakeUp_Scene();
    void DressUp_Scene();

    // These pointers are null until init() has run, and the touch handler uses them without a
    // check.
    engine::Sprite* backgroundSprite = nullptr;
    engine::ParticleSystem* starsEffect = nullptr;
    engine::Sprite* backButton = nullptr;
    engine::Sprite* spaSection = nullptr;
    engine::Sprite* makeupSection = nullptr;
    engine::Sprite* dressUpSection = nullptr;

private:
    void slideTo(engine::Sprite* element, float x, float y);
    void pulse(engine::Sprite* element);
    bool onTouchBegan(const engine::Touch& touch) override;
    void onKeyReleased(engine::KeyCode key) override;
};
