// A game started on an asset folder that does not exist: placeholders, silence, one log line per file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "engine/texture.h"
#include "faults_support.h"

namespace {

using namespace faults;

// Home, stage selection, the spa, and the spa's settings item, as a player reaches them; a dump on each.
const char* const kHomeToSpa =
    "wait 2\n"
    "dump\n"
    "tap 382.0029 209.4969\n"
    "wait 3.2\n"
    "dump\n"
    "tap 190 680\n"
    "wait 1.5\n"
    "dump\n"
    "tap 74 812\n"
    "wait 1\n"
    "dump\n";

struct FilesSeen {
    std::set<std::string> images, effects;
};

FilesSeen filesInDumps(const std::vector<json>& records) {
    FilesSeen seen;
    for (auto& r : records) {
        if (r.value("kind", "") != "dump") continue;
        for (auto& n : r["nodes"]) {
            const std::string type = n.value("type", "");
            if ((type == "sprite" || type == "menuItem") && !n.value("image", "").empty())
                seen.images.insert(n.value("image", ""));
            if (type == "particle") seen.effects.insert(n.value("file", ""));
        }
    }
    return seen;
}

TEST(MissingAssetFolder, HomeAndASpaPlayOnPlaceholdersWithEachImageLoggedOnce) {
    FAULTS_NEEDS(simPath());
    const RunResult run = runProgram(simPath(), {"--assets", "/nonexistent"}, withInput(kHomeToSpa));
    ASSERT_EQ(run.status, 0) << run.err;
    const auto records = parseTrace(run.out);

    // The play button and the spa section were still there to be tapped, and the settings item opened.
    EXPECT_EQ(classesOf(records, "running"),
              (std::vector<std::string>{"HelloWorld", "Level_Screen", "SpaScene"}));
    ASSERT_EQ(std::count_if(records.begin(), records.end(), [](auto& r) { return r["kind"] == "dump"; }), 4);
    const json& lastDump =
        *std::find_if(records.rbegin(), records.rend(), [](auto& r) { return r["kind"] == "dump"; });
    EXPECT_EQ(lastDump["state"]["panelClosed"], false);

    const FilesSeen seen = filesInDumps(records);
    EXPECT_GT(seen.images.size(), 40u);
    for (const std::string& image : seen.images) EXPECT_EQ(errorsNaming(records, image), 1u) << image;
    for (const std::string& effect : seen.effects) EXPECT_GE(errorsNaming(records, effect), 1u) << effect;

    // Every picture is the fixed placeholder: its box is the placeholder's size at the node's scale.
    for (auto& r : records) {
        if (r.value("kind", "") != "dump") continue;
        const auto& nodes = r["nodes"];
        for (auto& n : nodes) {
            const std::string type = n.value("type", "");
            if ((type != "sprite" && type != "menuItem") || n.value("image", "").empty()) continue;
            if (n.value("rotation", 0.0) != 0.0) continue;
            const int parent = n.value("parentIndex", -1);
            if (parent >= 0 && nodes[parent].value("type", "") != "menu") continue;
            const double w = n["box"][2], h = n["box"][3];
            EXPECT_NEAR(w, engine::kPlaceholderSize * std::fabs(n.value("scaleX", 1.0)), 1e-3) << n.dump();
            EXPECT_NEAR(h, engine::kPlaceholderSize * std::fabs(n.value("scaleY", 1.0)), 1e-3) << n.dump();
        }
    }

    // Nothing but missing files was reported as an error.
    for (auto& r : records)
        if (isErrorLog(r)) {
            EXPECT_EQ(r.value("tag", ""), "engine") << r.dump();
        }
}

// The desktop player decodes its sounds, so there the music and the button sound are reported too, and
// the game goes on silent.
TEST(MissingAssetFolder, ThePlayerGoesOnSilentAndLogsEverySoundOnce) {
    FAULTS_NEEDS(playerPath());
    const fs::path dir = scratch("player");
    writeFile(dir / "play.script",
              "wait 2\ntap 382.0029 209.4969\nwait 3.2\ntap 190 680\nwait 1.5\ntap 74 812\nwait 0.5\n");
    RunOptions headless;
    headless.timeoutSeconds = 60;
    headless.env = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"};
    const RunResult run = runProgram(playerPath(),
                                     {"--assets", "/nonexistent", "--replay", (dir / "play.script").string(),
                                      "--trace", (dir / "t.jsonl").string()},
                                     headless);
    ASSERT_FALSE(run.timedOut);
    ASSERT_EQ(run.status, 0) << run.err;
    const auto records = parseTrace(readFile(dir / "t.jsonl"));
    EXPECT_EQ(classesOf(records, "running"),
              (std::vector<std::string>{"HelloWorld", "Level_Screen", "SpaScene"}));

    std::set<std::string> sounds;
    for (auto& r : records)
        if (r.value("kind", "") == "sound" && r.contains("file")) sounds.insert(r.value("file", ""));
    EXPECT_EQ(sounds, (std::set<std::string>{"BG.mp3", "Button.mp3", "Tap_Sound.mp3"}));
    for (const std::string& sound : sounds) EXPECT_EQ(errorsNaming(records, sound), 1u) << sound;
    for (const char* image :
         {"mainscreen_bg.png", "mainscreen_play_btn.png", "levelscreen_spasection.png", "setting.png"})
        EXPECT_EQ(errorsNaming(records, image), 1u) << image;
}

}  // namespace
