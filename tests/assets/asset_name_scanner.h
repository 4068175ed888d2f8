// Finds the asset file names game sources use: whole names in string literals and numbered item families.
//
// How game code must spell asset names so this scanner (and so the pack check) finds them:
//  1. A whole name is one string literal: "spasection_bg.png", "Clean Stars.plist", "towel touch.mp3".
//     Adjacent literals ("spasection_" "bg.png") are joined as the compiler joins them.
//  2. A numbered item is a literal prefix ending in '_' or '-' turned into prefix + two-digit number +
//     ".png" by a helper (itemFile("dressup_hair_", n)), or a printf pattern ("makeup_hair_%02d.png",
//     "%d" for unpadded numbers). A literal suffix in the same expression (+ ".plist") replaces ".png";
//     std::to_string in the expression means unpadded numbers.
//  3. The item numbers are found when
//     a. an integer literal stands right next to the prefix in the same call or brace initialiser; it is
//        read as the item count, items 1..N: showRegistryItem(s, v, "dressup_hair_", 9) or a table row
//        {..., 9, "dressup_hair_", ...}; or
//     b. the argument next to the prefix (or after a printf pattern) is an expression of the variable of
//        an enclosing `for (int n = A; n <= B; ++n)` or `n < B` loop: itemFile("x_", n) or
//        itemFile("makeup_blusher_thumb_", n < 9 ? n : 2); the expression is evaluated for every n
//        (integers, + - * / %, comparisons, ?: and parentheses); or
//     c. a brace initialiser around the prefix (a row of the look catalogue) holds `.items = N` at its
//        top level, the nearest such row counting: {.name = ..., .items = 9, .makeupThumb =
//        {"makeup_hair_thumb_"}}. A count beside the prefix (rule a) still comes first.
//     Otherwise the numbers are unknown and only item 1 is checked.
//  Names assembled from several variable pieces ("makeup_" + category + "_01.png") cannot be found.
#pragma once

#include <set>
#include <string>
#include <vector>

namespace assets_test {

struct NameUse {
    std::string file;
    std::string source;
    int line = 0;
};

struct FamilyUse {
    std::string prefix;           // text before the number
    std::string suffix = ".png";  // text after it
    int digits = 2;               // zero-padded width; 0 = unpadded
    std::set<int> items;          // empty when the numbers could not be worked out
    bool printfPattern = false;   // "name_%02d.png" rather than a bare prefix
    std::string source;
    int line = 0;

    std::string fileFor(int item) const;
};

struct ScanResult {
    std::vector<NameUse> names;
    std::vector<FamilyUse> families;
};

// Scans one C++ source text.
ScanResult scanSource(const std::string& text, const std::string& sourceName);
// Scans every .h, .cpp and .h.in file below a folder, in path order.
ScanResult scanTree(const std::string& folder);

}  // namespace assets_test
