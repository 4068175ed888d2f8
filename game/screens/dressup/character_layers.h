// The character's image stack shared by the dress-up screen and the final showcase.
#pragma once

#include <array>
#include <string>

#include "engine/sprite.h"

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

// Item image of a category: itemFile("dressup_hair_", 5) is "dressup_hair_05.png".
std::string itemFile(const char* prefix, int item);

// A registry value inside 1..maxItem puts that item on the sprite and shows it; anything else leaves the
// sprite as it was.
void showRegistryItem(engine::Sprite* sprite, int value, const char* prefix, int maxItem);

}  // namespace game::dressup
