// The final showcase: the character composed from every choice, with home and replay icons.
#pragma once

#include <memory>

#include "engine/node.h"
#include "engine/sprite.h"
#include "game/common/screen.h"
#include "game/screens/dressup/character_layers.h"

class Final : public game::ScreenOf<Final>, public game::dressup::CharacterSprites {
public:
    static constexpr const char* kClassName = "Final";
    bool init();

    // Builds the character, then dresses it from the look registry.
    void AddCharacter();

private:
    void onTouchEnded(const engine::Touch& touch) override;
    void onKeyReleased(engine::KeyCode key) override;

    engine::Sprite* backgroundSprite = nullptr;
    engine::Sprite* homeButton = nullptr;
    engine::Sprite* replayButton = nullptr;
};
