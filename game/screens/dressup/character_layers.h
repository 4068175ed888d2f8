// The character's image stack shared by the dress-up screen and the final showcase.
#pragma once

#include <array>
#include <string>

#include "engine/sprite.h"
#include "game/common/look_catalogue.h"

namespace game::dressup {

// Both screens hold the character under the same member names; they inherit these members from here.
struct CharacterSprites {
    engine::Sprite* bodySprite = nullptr;
    engine::Sprite* eyeShadowSprite = nullptr;
    engine::Sprite* eyeBackSprite = nullptr;
    engine::Sprite* lipsSprite = nullptr;
    engine::Sprite* eyesSprite = nullptr;
    engine::Sprite* eyebrowsSprite = nullptr;
    engine::Sprite* eyelashesSprite = nullptr;
    engine::Sprite* hairSprite = nullptr;
    engine::Sprite* earringsSprite = nullptr;
    engine::Sprite* dressSprite = nullptr;
    engine::Sprite* necklaceSprite = nullptr;
    engine::Sprite* stockingsSprite = nullptr;
    engine::Sprite* shoesSprite = nullptr;
    engine::Sprite* gloveSprite = nullptr;
    engine::Sprite* bagSprite = nullptr;
};

struct CharacterLayer {
    engine::Sprite* CharacterSprites::*member;
    const char* name;   // the member's name, for the dump
    const char* image;  // image at creation on the dress-up screen
    float x, y;         // design frame
    int z;
    bool visible;          // visible at creation
    bool emptyInShowcase;  // the showcase starts this one as an empty sprite
};

// The character in creation order. The dress-up screen's next button is created between the earrings
// and the dress; it is not part of the character.
extern const std::array<CharacterLayer, 15> kCharacterLayers;

// The category's registry value inside 1..items puts that item's dress-up picture on the sprite and shows
// it; anything else leaves the sprite as it was.
void showRegistryItem(engine::Sprite* sprite, Look look);

}  // namespace game::dressup
