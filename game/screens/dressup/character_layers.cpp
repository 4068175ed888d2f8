// Positions and z-orders of the character's images, and putting a chosen item on them.
#include "game/screens/dressup/character_layers.h"

namespace game::dressup {

using CS = CharacterSprites;

// Describes the character as rows, each tying a CharacterSprites member to its dump name, starting
// picture, design position, z and two flags, so a screen that inherits those members can walk the
// table and reach its own sprites. Row order is creation order and does not follow z: the hair has
// 6 and the earrings 7, yet both stand before the dress with 4. The last five rows, necklace to
// bag, start hidden, and showRegistryItem can unveil them.
const std::array<CharacterLayer, 15> kCharacterLayers = {{
    {&CS::bodySprite, "bodySprite", "dressup_body.png", 361.0373f, 476.0591f, 2, true, false},
    {&CS::eyeShadowSprite, "eyeShadowSprite", "dressup_eyeshad_01.png", 346.0619f, 849.4458f, 2, true, false},
    {&CS::eyeBackSprite, "eyeBackSprite", "dressup_eyeback.png", 347.0602f, 845.4523f, 2, true, false},
    {&CS::lipsSprite, "lipsSprite", "dressup_lips_01.png", 348.0586f, 806.5163f, 2, true, false},
    {&CS::eyesSprite, "eyesSprite", "dressup_eyes_01.png", 347.0602f, 843.4556f, 2, true, false},
    {&CS::eyebrowsSprite, "eyebrowsSprite", "dressup_eyebro_01.png", 347.0602f, 858.431f, 2, true, false},
    {&CS::eyelashesSprite, "eyelashesSprite", "dressup_eyelash_01.png", 347.0602f, 845.4523f, 2, true, false},
    {&CS::hairSprite, "hairSprite", "dressup_hair_01.png", 347.0602f, 817.4982f, 6, true, true},
    {&CS::earringsSprite, "earringsSprite", "dressup_earings_01.png", 346.0619f, 809.5114f, 7, true, true},
    {&CS::dressSprite, "dressSprite", "dressup_dress_01.png", 347.0602f, 415.1591f, 4, true, true},
    {&CS::necklaceSprite, "necklaceSprite", "dressup_necklace_01.png", 350.0553f, 755.5999f, 4, false, false},
    {&CS::stockingsSprite, "stockingsSprite", "dressup_stockings_01.png", 337.0767f, 320.3148f, 3, false,
     false},
    {&CS::shoesSprite, "shoesSprite", "dressup_shoes_01.png", 351.0537f, 113.6543f, 3, false, false},
    {&CS::gloveSprite, "gloveSprite", "dressup_glove_01.png", 360.0389f, 606.8442f, 7, false, false},
    {&CS::bagSprite, "bagSprite", "dressup_bag_01.png", 461.8717f, 562.9164f, 7, false, false},
}};

void showRegistryItem(engine::Sprite* sprite, Look look) {
    const LookCategory& items = lookCategory(look);
    const int value = *items.value;
    // This test has to come before setVisible: a value of 0, or 6 in a category of five items,
    // would otherwise unveil a hidden layer still wearing its old picture.
    if (value < 1 || value > items.items) return;
    sprite->setVisible(true);
    sprite->setTexture(items.dressUpPicture.file(value));
}

}  // namespace game::dressup
