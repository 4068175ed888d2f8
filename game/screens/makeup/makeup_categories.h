// The makeup screen's nine categories as one table: the buttons that open each desk, its thumbnails,
// page counter and neighbours, and how an item goes on the face. What the items are (how many, their
// pictures, their sound, the look variable they write) is the category's row of the look catalogue.
#pragma once

#include <array>

#include "game/common/look_catalogue.h"
#include "game/screens/MakeUpScene.h"
#include "game/screens/makeup/makeup_items.h"

namespace makeup {

using SpriteMember = engine::Sprite* MakeUpScene::*;
using ItemsMember = MakeUpScene::ItemSprites MakeUpScene::*;

// How the armed tool comes back to rest when the touch ends.
struct Settle {
    SpriteMember tool = nullptr;
    bool moves = false;
    float x = 0, y = 0;
    bool straightens = false;
};

struct CategoryRow {
    Category number = kNoCategory;
    // Item count, pictures, sound and registry variable.
    game::Look look = game::Look::Hair;
    // Hair and eye lenses answer in every phase; the others only while their phase is shown.
    bool everyPhase = false;
    Phase phase = Phase::HairAndLenses;

    // The button that opens the desk and bounces, its rest position, and a second button (a brush).
    SpriteMember button = nullptr;
    float restX = 0, restY = 0;
    SpriteMember brush = nullptr;

    ItemsMember thumbs = nullptr;
    const char* thumbsName = nullptr;
    int thumbZ = 0;
    int MakeUpScene::*page = nullptr;
    const char* pageName = nullptr;  // the counter's member name, for the dump
    // Where removed thumbnails of the top row wait, and the lipstick's ninth that waits lower.
    float removedTopY = 0;
    bool ninthWaitsLow = false;
    // Opening this desk clears these neighbours' thumbnails.
    std::array<Category, 3> clears{};

    // Overlay categories: one prepared overlay per item, shown as the touch begins.
    ItemsMember overlays = nullptr;
    const char* overlaysName = nullptr;
    float overlayX = 0, overlayY = 0;
    int MakeUpScene::*choice = nullptr;
    SpriteMember base = nullptr;
    Tool tool = Tool::None;
    Settle settle{};
    // The eyeliner records its choice on every touch while its desk is open, not at the hit.
    bool recordsEveryTouch = false;

    // Picture categories: the face sprite's picture is swapped where the touch ends.
    SpriteMember face = nullptr;
    bool sparkles = false;

    const game::LookCategory& catalogue() const { return game::lookCategory(look); }
};

// The nine rows, by category number.
const std::array<CategoryRow, 9>& categories();
// The row of a category number, or null for a number outside 1 to 9.
const CategoryRow* findCategory(int number);

}  // namespace makeup
