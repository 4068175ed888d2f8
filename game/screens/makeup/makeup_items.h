// Item image names of the makeup catalogue and the desk column's row geometry.
#pragma once

#include <cstdio>
#include <string>

namespace makeup {

// "makeup_hair_" and 5 give "makeup_hair_05.png".
inline std::string itemFile(const char* prefix, int n) {
    char number[8];
    std::snprintf(number, sizeof number, "%02d", n);
    return std::string(prefix) + number + ".png";
}

// Items 1, 4, 7 take the top row, 2, 5, 8 the middle and 3, 6, 9 the bottom.
inline int rowOf(int item) { return (item - 1) % 3; }
inline float rowY(int item) {
    constexpr float ys[3] = {700, 525, 340};
    return ys[rowOf(item)];
}

constexpr float kThumbShownX = 710;
constexpr float kThumbParkedX = 1200;

// Category numbers as openCategory uses them.
enum Category {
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

}  // namespace makeup
