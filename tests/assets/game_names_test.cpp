// Every asset name the game's sources use is in the manifest, so the pack the build generates has it.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "asset_name_scanner.h"
#include "assets_support.h"

namespace assets_test {
namespace {

// Runs the scanner over small fixture texts to pin down what it finds, then over the real game/
// folder to compare its findings with the manifest. The fixture tests call scanSource and pick
// results out with namesOf and family. The two GameAssetNames tests call scanTree and look the
// results up in manifestByName: whole names as they stand, item families only after fileFor has
// turned each item number into a file name. No state is shared, so each test scans and reads the
// manifest for itself.
std::set<std::string> namesOf(const ScanResult& r) {
    std::set<std::string> s;
    for (auto& n : r.names) s.insert(n.file);
    return s;
}

// The pointer leads into r.families, so it is valid only while r lives unchanged. The first family
// with the prefix wins, and null means that the scanner found none.
const FamilyUse* family(const ScanResult& r, const std::string& prefix) {
    for (auto& f : r.families)
        if (f.prefix == prefix) return &f;
    return nullptr;
}

TEST(AssetNameScanner, FindsWholeNamesAndIgnoresCommentsIncludesAndBareSuffixes) {
    ScanResult r = scanSource(R"src(
        #include "game/common/sounds.h"
        // "commented_out.png" is not used
        /* nor "block_comment.png" */
        auto* s = Sprite::create("spasection_head towel.png");
        playGameSound("towel touch.mp3");
        addChild(ParticleSystem::create("Clean Stars.plist"), 100);
        std::string joined = "spasection_" "bg.png";
        std::string suffix = ".png";
        const char* odd = "makeup_blusher-icon..png";
    )src",
                              "fixture.cpp");
    // Comparing whole sets makes a surplus name fail as well as a missing one, so the commented
    // names, the include path and the bare ".png" must all be absent.
    EXPECT_EQ(namesOf(r),
              (std::set<std::string>{"spasection_head towel.png", "towel touch.mp3", "Clean Stars.plist",
                                     "spasection_bg.png", "makeup_blusher-icon..png"}));
    EXPECT_EQ(r.names[0].line, 5);
}

TEST(AssetNameScanner, WorksOutItemNumbersFromCountsLoopsAndPatterns) {
    ScanResult r = scanSource(R"src(
        showRegistryItem(hairSprite, BRIDGE_DU_HAIR, "dressup_hair_", 9);
        static const Row rows[] = {{&D::dressButton, 10, "dressup_dress_", &BRIDGE_DU_DRESS}};
        for (int n = 1; n <= 9; ++n)
            addThumb(thumbs, "hairThumbs", n, itemFile("makeup_hair_thumb_", n), 10);
        for (int n = 1; n <= 9; ++n) {
            addThumb(blusherThumbs, n, itemFile("makeup_blusher_thumb_", n < 9 ? n : 2), 9);
        }
        for (int i = 0; i < 3; ++i) std::snprintf(buf, sizeof buf, "makeup_eyes_%02d.png", i + 1);
        std::string cut = "cut_" + std::to_string(k) + ".png";
        std::string unknown = itemFile("dressup_bag_", index);
        const Look kCatalogue[] = {
            {.name = "BRIDGE_LIPS", .items = 10, .makeupThumb = {"makeup_lipstik_thumb_"},
             .dressUpPicture = {"dressup_lips_", 4, 2}},
            {.name = "BRIDGE_EYES", .value = &BRIDGE_EYES, .items = 2, .makeupPicture = {"makeup_eye_"}}};
    )src",
                              "fixture.cpp");
    // A family that was not found gives {-1}, which keeps it distinct from a family that was found
    // but whose numbers are unknown, which gives an empty set.
    auto items = [&](const char* prefix) {
        const FamilyUse* f = family(r, prefix);
        return f ? f->items : std::set<int>{-1};
    };
    EXPECT_EQ(items("dressup_hair_"), (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    // In this table row the 10 stands before the prefix, in the other fixture call the 9 stands
    // after it; both positions must count.
    EXPECT_EQ(items("dressup_dress_").size(), 10u);
    // The 10 after the call is the thumbnail's z-order, not a count: the loop decides.
    EXPECT_EQ(items("makeup_hair_thumb_"), (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    // For n = 1 to 8 the argument is n itself, and for n = 9 it is 2, which the set already holds,
    // so nine passes leave eight items.
    EXPECT_EQ(items("makeup_blusher_thumb_"), (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    // The loop gives i = 0, 1, 2 and the argument is i + 1, so the items are 1 to 3 and not the
    // loop's own values.
    EXPECT_EQ(items("makeup_eyes_"), (std::set<int>{1, 2, 3}));
    EXPECT_TRUE(family(r, "makeup_eyes_")->printfPattern);
    EXPECT_EQ(family(r, "makeup_eyes_")->fileFor(3), "makeup_eyes_03.png");
    // std::to_string stands for an unpadded number, so item 4 becomes cut_4.png and not
    // cut_04.png.
    EXPECT_EQ(family(r, "cut_")->fileFor(4), "cut_4.png");
    // No loop declares index and no integer stands beside the prefix, so the family must be
    // reported with an empty set.
    EXPECT_TRUE(items("dressup_bag_").empty());
    // Catalogue rows: the row's own count, unless the picture family gives one beside its prefix.
    EXPECT_EQ(items("makeup_lipstik_thumb_").size(), 10u);
    // The 4 touching the prefix beats both the row's .items = 10 and the 2 that follows further
    // along.
    EXPECT_EQ(items("dressup_lips_"), (std::set<int>{1, 2, 3, 4}));
    EXPECT_EQ(items("makeup_eye_"), (std::set<int>{1, 2}));
}

// A family whose prefix starts like a pack file is an asset family; others ("Level_" labels) are not.
std::set<std::string> manifestStems(const std::map<std::string, Line>& manifest) {
    // Cuts each name at its first separator: "makeup_hair_01.png" gives "makeup" and "Clean
    // Stars.plist" gives "Clean". A name without a separator is kept whole.
    std::set<std::string> stems;
    for (auto& [name, line] : manifest) stems.insert(name.substr(0, name.find_first_of("_-. ")));
    return stems;
}

TEST(GameAssetNames, EveryNameTheGameUsesIsInTheManifest) {
    auto manifest = manifestByName();
    // readFile gives empty text for a file it cannot open, so a missing manifest shows up here
    // once instead of as a failure for each name.
    ASSERT_FALSE(manifest.empty());
    ScanResult r = scanTree(std::string(BELLADORA_SOURCE_DIR) + "/game");
    ASSERT_FALSE(r.names.empty())
        << "no asset names found under game/: the scanner no longer understands the code";
    for (auto& use : r.names)
        EXPECT_TRUE(manifest.count(use.file)) << use.source << ":" << use.line << " uses \"" << use.file
                                              << "\", which the manifest does not list";
}

TEST(GameAssetNames, EveryItemFamilyTheGameUsesIsInTheManifest) {
    auto manifest = manifestByName();
    auto stems = manifestStems(manifest);
    ScanResult r = scanTree(std::string(BELLADORA_SOURCE_DIR) + "/game");
    for (auto& f : r.families) {
        // This must cut at the same separators as manifestStems, or the lookup on the next line
        // would compare unlike pieces.
        std::string stem = f.prefix.substr(0, f.prefix.find_first_of("_-. "));
        // A bare prefix is checked only if its stem begins some manifest file; a printf pattern is
        // checked whatever its stem.
        if (!f.printfPattern && !stems.count(stem)) continue;
        // An empty set means unknown numbers, and then item 1 stands for the family:
        // "dressup_bag_" would be checked as dressup_bag_01.png.
        std::set<int> items = f.items.empty() ? std::set<int>{1} : f.items;
        for (int item : items)
            EXPECT_TRUE(manifest.count(f.fileFor(item)))
                << f.source << ":" << f.line << " builds \"" << f.fileFor(item) << "\" from \"" << f.prefix
                << "\", which the manifest does not list";
    }
}

}  // namespace
}  // namespace assets_test
