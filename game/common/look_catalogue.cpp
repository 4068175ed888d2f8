// The look catalogue's rows. The first nine are the makeup stage's, the rest the dress-up wardrobe's.
#include "game/common/look_catalogue.h"

#include <charconv>
#include <string_view>

#include "game/common/look_registry.h"

namespace game {

// Holds the single constant table that ties each look category to its registry variable, item
// count and picture families, and builds the numbered file names those families stand for. A
// caller picks a row with lookCategory() or walks them through lookRegistry(); the row's
// ItemPictures then calls itemFile() with its prefix and picture number. The prefix must not be
// null, so test a family with its bool operator before asking it for a file. The rows are
// constant, but each value pointer leads to a global that screens may change.
std::string itemFile(const char* prefix, int item) {
    // Two digits at least ("07"), like %02d: a catalogue names hundreds of these as a stage is built.
    char number[16];
    char* end = number;
    // Only 0 to 9 need padding: 7 becomes "07", 10 stays "10", and a negative number keeps its
    // sign without a zero.
    if (item >= 0 && item < 10) *end++ = '0';
    // to_chars writes no terminating null, so the length must come from end - number. An int needs
    // at most 11 characters, so the buffer of 16 has room.
    end = std::to_chars(end, number + sizeof number, item).ptr;
    const std::string_view head(prefix);
    std::string file;
    // The 4 is the length of ".png": "makeup_hair_" and 5 reserve 12 + 2 + 4 = 18 characters,
    // exactly the finished name.
    file.reserve(head.size() + size_t(end - number) + 4);
    file.append(head).append(number, size_t(end - number)).append(".png");
    return file;
}

namespace {

// Row order must match the Look enumerators, since lookCategory() uses the enum value as the
// index. A family left out of a row keeps a null prefix and tests false. With the blusher's 8 and
// 2, item 9 lies past the last picture and gives "makeup_blusher_thumb_02.png".
const std::array<LookCategory, kLookCategories> kCatalogue{{
    {.name = "BRIDGE_HAIR",
     .value = &BRIDGE_HAIR,
     .items = 9,
     .makeupThumb = {"makeup_hair_thumb_"},
     .makeupPicture = {"makeup_hair_"},
     .dressUpPicture = {"dressup_hair_"}},
    {.name = "BRIDGE_EARINGS",
     .value = &BRIDGE_EARINGS,
     .items = 9,
     .makeupThumb = {"makeup_earings_thumb_"},
     .makeupPicture = {"makeup_earings_"},
     .dressUpPicture = {"dressup_earings_"}},
    {.name = "BRIDGE_EYES",
     .value = &BRIDGE_EYES,
     .items = 9,
     .makeupThumb = {"makeup_eye_thumb_"},
     .makeupPicture = {"makeup_eyes_"},
     .dressUpPicture = {"dressup_eyes_"}},
    {.name = "BRIDGE_EYEBROW",
     .value = &BRIDGE_EYEBROW,
     .items = 9,
     .makeupThumb = {"makeup_eyebrow_thumb_"},
     .makeupPicture = {"makeup_eyebrow_"},
     .dressUpPicture = {"dressup_eyebro_"}},
    {.name = "BRIDGE_EYELESH",
     .value = &BRIDGE_EYELESH,
     .items = 9,
     .makeupThumb = {"makeup_eyelash_thumb_"},
     .makeupPicture = {"makeup_eyelash_"},
     .dressUpPicture = {"dressup_eyelash_"}},
    {.name = "BRIDGE_EYESHADOW",
     .value = &BRIDGE_EYESHADOW,
     .items = 9,
     .makeupThumb = {"makeup_eyeshadow_thumb_"},
     .makeupPicture = {"makeup_eye_shadow_"},
     .dressUpPicture = {"dressup_eyeshad_"}},
    {.name = "BRIDGE_LIPS",
     .value = &BRIDGE_LIPS,
     .items = 9,
     .makeupThumb = {"makeup_lipstik_thumb_"},
     .makeupPicture = {"makeup_lips_"},
     .dressUpPicture = {"dressup_lips_"}},
    // Eyeliner and blusher stay on the makeup stage: the dress-up character has no picture for them.
    {.name = "BRIDGE_EYELINER",
     .value = &BRIDGE_EYELINER,
     .items = 9,
     .makeupThumb = {"makeup_eyeliner_thumb_"},
     .makeupPicture = {"makeup_eyeliner_"}},
    // The blusher set has only eight thumbnail pictures; the ninth shows the second again.
    {.name = "BRIDGE_BLUZER",
     .value = &BRIDGE_BLUZER,
     .items = 9,
     .makeupThumb = {"makeup_blusher_thumb_", 8, 2},
     .makeupPicture = {"makeup_blusher_"}},
    {.name = "BRIDGE_DU_HAIR", .value = &BRIDGE_DU_HAIR, .items = 9, .dressUpPicture = {"dressup_hair_"}},
    {.name = "BRIDGE_DU_DRESS", .value = &BRIDGE_DU_DRESS, .items = 10, .dressUpPicture = {"dressup_dress_"}},
    {.name = "BRIDGE_DU_EARING",
     .value = &BRIDGE_DU_EARING,
     .items = 10,
     .dressUpPicture = {"dressup_earings_"}},
    {.name = "BRIDGE_DU_NECKLESS",
     .value = &BRIDGE_DU_NECKLESS,
     .items = 10,
     .dressUpPicture = {"dressup_necklace_"}},
    {.name = "BRIDGE_DU_STOCKINGS",
     .value = &BRIDGE_DU_STOCKINGS,
     .items = 8,
     .dressUpPicture = {"dressup_stockings_"}},
    {.name = "BRIDGE_DU_SHOE", .value = &BRIDGE_DU_SHOE, .items = 10, .dressUpPicture = {"dressup_shoes_"}},
    {.name = "BRIDGE_DU_GLOVE", .value = &BRIDGE_DU_GLOVE, .items = 10, .dressUpPicture = {"dressup_glove_"}},
    {.name = "BRIDGE_DU_BAG", .value = &BRIDGE_DU_BAG, .items = 10, .dressUpPicture = {"dressup_bag_"}},
}};

}  // namespace

const std::array<LookCategory, kLookCategories>& lookRegistry() { return kCatalogue; }

// Look::Lips is 6 and so gives the seventh row, BRIDGE_LIPS. The index is not range-checked, so
// look must be one of the named enumerators.
const LookCategory& lookCategory(Look look) { return kCatalogue[static_cast<size_t>(look)]; }

}  // namespace game
