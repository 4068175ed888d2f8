// The catalogue of look categories: for each makeup and dress-up category its item count, its registry
// variable, its picture files, its desk pages and its item sound. Screens, the registry's ranges and the
// simulator's checks all read the counts from here, so a new item is one change to its row (plus its
// manifest lines and art).
#pragma once

#include <array>
#include <string>

namespace game {

// "makeup_hair_" and 5 give "makeup_hair_05.png".
std::string itemFile(const char* prefix, int item);

// A numbered picture family. A family with fewer pictures than the category has items shows picture
// `standIn` for the items past its last picture.
struct ItemPictures {
    const char* prefix = nullptr;
    int pictures = 0;  // 0: one picture per item
    int standIn = 0;

    explicit operator bool() const { return prefix != nullptr; }
    int pictureOf(int item) const { return pictures == 0 || item <= pictures ? item : standIn; }
    std::string file(int item) const { return itemFile(prefix, pictureOf(item)); }
};

// The makeup desk shows three thumbnails a page, one per row.
constexpr int kItemsPerPage = 3;

struct LookCategory {
    const char* name;  // the registry variable, "BRIDGE_LIPS"
    int* value;        // 0 = nothing chosen, else 1..items
    int items;
    ItemPictures makeupThumb{};     // the makeup desk's thumbnails
    ItemPictures makeupPicture{};   // on the makeup face: the swapped picture or the prepared overlay
    ItemPictures dressUpPicture{};  // on the dress-up character and in the showcase
    const char* sound = "MakeUp_Items.mp3";  // played when an item is chosen

    int pages() const { return (items + kItemsPerPage - 1) / kItemsPerPage; }
    int pageOf(int item) const { return (item - 1) / kItemsPerPage + 1; }
};

// The categories in registry order (the dump's and the simulator's `set` order).
enum class Look : int {
    Hair,
    Earrings,
    Eyes,
    Eyebrows,
    Eyelashes,
    EyeShadow,
    Lips,
    Eyeliner,
    Blusher,
    DressUpHair,
    Dress,
    DressUpEarrings,
    Necklace,
    Stockings,
    Shoes,
    Glove,
    Bag,
};
constexpr int kLookCategories = 17;

const std::array<LookCategory, kLookCategories>& lookRegistry();
const LookCategory& lookCategory(Look look);

}  // namespace game
