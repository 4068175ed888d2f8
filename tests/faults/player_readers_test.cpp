// The desktop player's own readers (SDL_image, SDL_mixer behind our checks) against the hostile files the
// simulator's tables use: each is refused by type, size or signature before a decoder sees it, logged once
// on standard error, and the replay plays to its end within a time and memory bound.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>

#include "faults_support.h"

namespace {

using namespace faults;

struct PlayerRow {
    const char* name;
    const char* file;                                // replaced in the pack
    std::function<void(const fs::path& path)> make;  // makes it
    const char* says;                                // the one error line, on standard error ("": none)
    const char* script = "wait 1.5\n";
    int maxMiB = 400;  // peak resident size (the sanitizers' own memory aside)
};

// Home, then the spa section of the stage selection, which sounds Button.mp3 as it is tapped.
const char* const kTapPlay = "wait 2\ntap 382.0029 209.4969\nwait 3.2\ntap 190 680\nwait 1\n";

std::string svg16000() {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"16000\" height=\"16000\"><rect width=\"100%\" "
           "height=\"100%\"/></svg>";
}

const PlayerRow kRows[] = {
    {"PlistOnDevZero", "Back_Stars.plist", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); },
     "cannot load particle effect \"Back_Stars.plist\": a name leading out of the asset folder"},
    {"PlistFifo", "Back_Stars.plist", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); },
     "cannot load particle effect \"Back_Stars.plist\": not a regular file"},
    {"TextureNameLeavingTheFolder", "Back_Stars.plist",
     [](const fs::path& p) {
         std::string plist = readFile(packDir() / "Back_Stars.plist");
         const std::string from = "particle_star.png";
         plist.replace(plist.find(from), from.size(), "../../outside.png");
         writeFile(p, plist);
     },
     "refused particle image \"../../outside.png\" in \"Back_Stars.plist\": a name leaving the asset folder"},
    {"SvgNamedPng", "mainscreen_play_btn.png", [](const fs::path& p) { writeFile(p, svg16000()); },
     "cannot load image \"mainscreen_play_btn.png\""},
    {"ImageFifo", "mainscreen_play_btn.png", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); },
     "cannot load image \"mainscreen_play_btn.png\""},
    {"MusicOnDevZero", "BG.mp3", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); },
     "BG.mp3\": a name leading out of the asset folder"},
    {"TextureThroughALinkedFolder", "Back_Stars.plist",
     [](const fs::path& p) {
         const fs::path outside = p.parent_path().parent_path() / "outside";
         fs::create_directories(outside);
         writeFile(outside / "secret.png", readFile(packDir() / "back.png"));
         fs::create_directory_symlink(outside, p.parent_path() / "up");
         std::string plist = readFile(packDir() / "Back_Stars.plist");
         const std::string from = "particle_star.png";
         plist.replace(plist.find(from), from.size(), "up/secret.png");
         writeFile(p, plist);
     },
     "cannot load image \"up/secret.png\": a name leading out of the asset folder"},
    // Effects that are small files but would decode to hours of sound.
    {"EffectWavAt1Hz", "Button.mp3", [](const fs::path& p) { writeFile(p, wavFile(1, 100000)); },
     "Button.mp3\": larger than 16 MiB when decoded", kTapPlay, 200},
    {"EffectWavAt100Hz2MB", "Button.mp3", [](const fs::path& p) { writeFile(p, wavFile(100, 2000000)); },
     "Button.mp3\": larger than 16 MiB when decoded", kTapPlay, 200},
    // A data chunk claiming 2 GiB in a file of 1,044 bytes: as long as the file is, a blip that plays.
    {"EffectWavClaiming2GiB", "Button.mp3",
     [](const fs::path& p) { writeFile(p, wavFile(44100, 1000, 0x80000000u)); }, "", kTapPlay, 200},
    {"MusicFifo", "BG.mp3", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); },
     "BG.mp3\": not a regular file"},
};

void PrintTo(const PlayerRow& row, std::ostream* os) { *os << row.name; }

class PlayerReader : public ::testing::TestWithParam<PlayerRow> {};

size_t count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST_P(PlayerReader, RefusesLogsOnceAndPlaysOn) {
    FAULTS_NEEDS(playerPath());
    const PlayerRow& row = GetParam();
    const fs::path dir = scratch("player");
    const fs::path pack =
        packWith(dir, row.file, Damage::Missing, [&](const fs::path& p) { row.make(p / row.file); });
    writeFile(dir / "play.script", row.script);
    RunOptions options;
    options.env = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"};
    options.timeoutSeconds = 120;
    const auto start = std::chrono::steady_clock::now();
    const RunResult run = runProgram(
        playerPath(), {"--assets", pack.string(), "--replay", (dir / "play.script").string()}, options);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.status, 0) << run.err.substr(0, 2000);
    EXPECT_LT(seconds, 60);
    const long limit = kAddressSanitizer ? 400 : row.maxMiB;
    EXPECT_LT(run.peakKilobytes, limit * 1024) << "peak resident size " << run.peakKilobytes << " kB";
    if (*row.says)
        EXPECT_EQ(count(run.err, row.says), 1u) << run.err.substr(0, 4000);
    else
        EXPECT_EQ(count(run.err, std::string(row.file) + "\": "), 0u) << run.err.substr(0, 4000);
    fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Rows, PlayerReader, ::testing::ValuesIn(kRows),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
