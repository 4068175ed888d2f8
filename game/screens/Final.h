// The final showcase: the character composed from every choice, with home and replay icons.
#pragma once

#include <memory>

#include "engine/node.h"
#include "engine/sprite.h"
#include "game/screens/dressup/character_layers.h"

class Final : public engine::Layer, public game::dressup::CharacterSprites {
public:
    static std::unique_ptr<engine::Scene> createScene();
    bool init();
    std::string screenClass() const override { return "Final"; }

    // Builds the character, then dresses it from the look registry.
    void AddCharacter();

private:
    bool onTouchBegan(const engine::Touch& touch);
    void onTouchMoved(const engine::Touch& touch);
    void onTouchEnded(const engine::Touch& touch);
    void onKeyReleased(engine::KeyCode key);

    engine::Size visibleSize;
    engine::Vec2 touchPoint;
    float frameScaleX = 0;
    float frameScaleY = 0;

    engine::Sprite* backgroundSprite = nullptr;
    engine::Sprite* homeButton = nullptr;
    engine::Sprite* replayButton = nullptr;
};
