// The makeup screen's states and the desk column's row geometry.
#pragma once

#include "game/common/look_catalogue.h"

namespace makeup {

// Items 1, 4, 7, 10 take the top row, 2, 5, 8 the middle and 3, 6, 9 the bottom.
inline int rowOf(int item) { return (item - 1) % game::kItemsPerPage; }
inline float rowY(int item) {
    constexpr float ys[3] = {700, 525, 340};
    return ys[rowOf(item)];
}

// Beyond the right edge: where thumbnails, the side desk and unused tools wait.
constexpr float kParkedX = 1200;
constexpr float kThumbParkedX = kParkedX;
constexpr float kThumbShownX = 710;

// Category numbers as openCategory uses them.
enum Category {
    kNoCategory = 0,
    kHair = 1,
    kEyeLenses = 2,
    kEyeliner = 3,
    kEyeShadow = 4,
    kEyelashes = 5,
    kEyebrows = 6,
    kBlusher = 7,
    kLipstick = 8,
    kEarrings = 9,
};

// The tool panel's phases, by the buttons each one shows.
enum class Phase : int {
    HairAndLenses = 0,
    LinerAndShadow = 1,
    LashesAndBrows = 2,
    BlushAndLips = 3,
    Earrings = 4,
};

// The tool that settles back to its rest when the touch that armed it ends.
enum class Tool : int {
    None = 0,
    Eyeliner = 1,
    EyeShadow = 2,
    Eyelashes = 3,
    Eyebrows = 4,
    Blusher = 5,
    Lipstick = 6,
};

}  // namespace makeup
