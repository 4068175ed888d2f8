// Hostile or damaged asset files: each is reported once, bounded, and never takes the game down.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <functional>
#include <regex>

#include "engine/director.h"
#include "faults_support.h"
#include "game/app/process_state.h"
#include "hosts/sim/simulator.h"

namespace {

using namespace faults;

// Home, then the stage selection, then the spa, as a player goes.
void homeToSpa(sim::Simulator& s) {
    s.wait(2);
    s.tap(382.0029f, 209.4969f);
    s.wait(3.2);
    s.tap(190, 680);
    s.wait(1.5);
}

// Every missing effect and sound is logged once per process, however many screens ask for it again.
TEST(HostileInput, MissingEffectsAndSoundsAreLoggedOncePerProcess) {
    game::resetProcessState();
    sim::SimOptions options;
    options.assets = "/nonexistent";
    sim::Simulator s(options);
    homeToSpa(s);
    ASSERT_EQ(s.screenClass(), "SpaScene");
    const auto records = parseLines(s.traceLines());
    // Shown on home and again on the stage selection; the spa has one spray per treatment page; the
    // music starts at launch and the button sound plays on home and on the stage selection.
    for (const char* file : {"Back_Stars.plist", "water_Shower.plist", "BG.mp3", "Button.mp3"}) {
        SCOPED_TRACE(file);
        EXPECT_EQ(errorsNaming(records, file), 1u);
    }
}

// The script the binary runs for the memory cases: the screenshot turns the emitters on, as in the player.
std::string homeToLevelWithEmitters(const fs::path& dir) {
    return "wait 2\nscreenshot " + (dir / "home.png").string() + "\ntap 382.0029 209.4969\nwait 3.2\ndump\n";
}

std::string replaceValueOf(const std::string& plist, const std::string& key, const std::string& element) {
    const std::regex re("(<key>" + key + "</key>\\s*)<(integer|real)>[^<]*</(integer|real)>");
    return std::regex_replace(plist, re, "$1" + element);
}

// gzip of `zeros` zero bytes, base64-encoded: a few megabytes of property list that inflate to gigabytes.
std::string base64GzipOfZeros(size_t zeros) {
    z_stream zs{};
    EXPECT_EQ(deflateInit2(&zs, 1, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY), Z_OK);
    std::vector<uint8_t> in(1 << 20, 0), out(1 << 20);
    std::string packed;
    size_t left = zeros;
    int flush = Z_NO_FLUSH;
    do {
        const size_t n = std::min(left, in.size());
        left -= n;
        flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
        zs.next_in = in.data();
        zs.avail_in = uInt(n);
        do {
            zs.next_out = out.data();
            zs.avail_out = uInt(out.size());
            deflate(&zs, flush);
            packed.append(reinterpret_cast<char*>(out.data()), out.size() - zs.avail_out);
        } while (zs.avail_out == 0);
    } while (flush != Z_FINISH);
    deflateEnd(&zs);
    return toBase64(packed);
}

// Property lists that ask for absurd amounts of memory must not take the game down: the engine bounds
// them, and an image it refuses is named once while the effect falls back to its default dot.
TEST(HostileInput, ParticleFilesAskingForAbsurdMemoryAreBounded) {
    if (kAddressSanitizer) GTEST_SKIP() << "an address-space limit cannot be combined with AddressSanitizer";
    FAULTS_NEEDS(simPath());
    struct Case {
        const char* name;
        std::function<std::string(const std::string&)> edit;
        const char* says;  // what the one line naming the file says ("": no line)
    };
    const Case cases[] = {
        {"an absurd particle count",
         [](const std::string& plist) {
             return replaceValueOf(plist, "maxParticles", "<integer>2000000000</integer>");
         },
         ""},
        // A megabyte of property list (within its file limit) that inflates to a gigabyte.
        {"an embedded image inflating to a gigabyte",
         [](const std::string& plist) {
             const std::regex named("<key>textureFileName</key>\\s*<string>[^<]*</string>");
             return std::regex_replace(
                 plist, named,
                 "<key>textureImageData</key><string>" + base64GzipOfZeros(size_t(1) << 30) + "</string>");
         },
         "broken particle image in \"Back_Stars.plist\": larger than 16 MiB when inflated"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path dir = scratch("memory");
        const fs::path pack = packWith(dir, "Back_Stars.plist", Damage::Missing, [&](const fs::path& p) {
            const std::string original = readFile(packDir() / "Back_Stars.plist");
            const std::string edited = c.edit(original);
            ASSERT_NE(edited, original);
            writeFile(p / "Back_Stars.plist", edited);
        });
        RunOptions limited = withInput(homeToLevelWithEmitters(dir));
        limited.memoryLimitKilobytes = 3 * 1024 * 1024;
        const RunResult run = runProgram(simPath(), {"--assets", pack.string()}, limited);
        EXPECT_FALSE(run.timedOut);
        EXPECT_EQ(run.status, 0) << run.err;
        const auto records = parseTrace(run.out);
        EXPECT_EQ(classesOf(records, "running"), (std::vector<std::string>{"HelloWorld", "Level_Screen"}));
        if (*c.says) {
            EXPECT_EQ(errorsNaming(records, "Back_Stars.plist"), 1u);
            size_t saying = 0;
            for (const json& r : records)
                if (isErrorLog(r) && r["text"].get<std::string>().find(c.says) != std::string::npos) ++saying;
            EXPECT_EQ(saying, 1u);
        }
        fs::remove_all(dir);
    }
}

// A PNG whose header claims width x height pixels and whose data holds two rows.
std::string pngClaiming(uint32_t width, uint32_t height) {
    std::string ihdr;
    const uint32_t w = bigEndian(width), h = bigEndian(height);
    ihdr.append(reinterpret_cast<const char*>(&w), 4);
    ihdr.append(reinterpret_cast<const char*>(&h), 4);
    ihdr += std::string("\x08\x06\x00\x00\x00", 5);  // 8-bit RGBA
    const std::string rows(size_t(width) * 4 * 2 + 2, '\0');
    std::vector<Bytef> packed(compressBound(uLong(rows.size())));
    uLongf packedSize = uLongf(packed.size());
    compress(packed.data(), &packedSize, reinterpret_cast<const Bytef*>(rows.data()), uLong(rows.size()));
    return std::string("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", ihdr) +
           pngChunk("IDAT", std::string(reinterpret_cast<char*>(packed.data()), packedSize)) +
           pngChunk("IEND", "");
}

// Damage to a PNG header should cost a log line, not the memory of a picture 20,000 pixels square.
TEST(HostileInput, APngHeaderClaimingAHugeImageCostsLittleMemory) {
    if (kAddressSanitizer) GTEST_SKIP() << "peak memory under AddressSanitizer says nothing about the game";
    FAULTS_NEEDS(simPath());
    const fs::path dir = scratch("png");
    const fs::path pack = packWith(dir, "mainscreen_play_btn.png", Damage::Missing, [](const fs::path& p) {
        writeFile(p / "mainscreen_play_btn.png", pngClaiming(20000, 20000));
    });
    const RunResult run = runProgram(simPath(), {"--assets", pack.string()}, withInput("wait 1\ndump\n"));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(errorsNaming(parseTrace(run.out), "mainscreen_play_btn.png"), 1u);
    EXPECT_LT(run.peakKilobytes, 256 * 1024) << "peak resident size " << run.peakKilobytes << " kB";
    fs::remove_all(dir);
}

// A PNG of width x height transparent pixels, whole and sound: a few kilobytes that decode to megabytes.
std::string blankPng(uint32_t width, uint32_t height) {
    std::string ihdr;
    const uint32_t w = bigEndian(width), h = bigEndian(height);
    ihdr.append(reinterpret_cast<const char*>(&w), 4);
    ihdr.append(reinterpret_cast<const char*>(&h), 4);
    ihdr += std::string("\x08\x06\x00\x00\x00", 5);  // 8-bit RGBA
    const std::string rows((size_t(width) * 4 + 1) * height, '\0');
    std::vector<Bytef> packed(compressBound(uLong(rows.size())));
    uLongf packedSize = uLongf(packed.size());
    compress2(packed.data(), &packedSize, reinterpret_cast<const Bytef*>(rows.data()), uLong(rows.size()), 9);
    return std::string("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", ihdr) +
           pngChunk("IDAT", std::string(reinterpret_cast<char*>(packed.data()), packedSize)) +
           pngChunk("IEND", "");
}

// Every image of the pack at 2048 x 4096 (8 megapixels, within the per-image limits): all the decoded
// images and textures together stay within their budget in both hosts, through home, the stage selection
// and a stage, with the placeholder for what a frame cannot fit.
TEST(HostileInput, EveryImageAtEightMegapixelsStaysWithinTheImageBudget) {
    if (kAddressSanitizer) GTEST_SKIP() << "peak memory under AddressSanitizer says nothing about the game";
    FAULTS_NEEDS(simPath());
    FAULTS_NEEDS(playerPath());
    const fs::path dir = scratch("8mp");
    const std::string png = blankPng(2048, 4096);
    const fs::path pack = packWith(dir, "", Damage::Intact, [&](const fs::path& p) {
        for (auto& entry : fs::directory_iterator(p))
            if (entry.path().extension() == ".png") {
                fs::remove(entry.path());
                writeFile(entry.path(), png);
            }
    });
    const std::string spa = "wait 2\nscreenshot " + (dir / "home.png").string() +
                            "\ntap 382.0029 209.4969\nwait 3.2\nscreenshot " + (dir / "level.png").string() +
                            "\ntap 190 680\nwait 1\nscreenshot " + (dir / "spa.png").string() + "\n";
    const RunResult sim = runProgram(simPath(), {"--assets", pack.string()}, withInput(spa));
    EXPECT_EQ(sim.status, 0) << sim.err;
    // Images of another size move the sections: the third tap lands on one of the stages.
    const auto screens = classesOf(parseTrace(sim.out), "running");
    ASSERT_EQ(screens.size(), 3u);
    EXPECT_EQ(screens[1], "Level_Screen");
    EXPECT_LT(sim.peakKilobytes, 200 * 1024) << "peak resident size " << sim.peakKilobytes << " kB";
    EXPECT_TRUE(fs::exists(dir / "spa.png"));
    size_t placeholders = 0;
    for (const json& r : parseTrace(sim.out))
        if (isErrorLog(r) &&
            r["text"].get<std::string>().find("drawn as the placeholder") != std::string::npos)
            ++placeholders;
    EXPECT_EQ(placeholders, 1u);

    writeFile(dir / "play.script", "wait 2\ntap 382.0029 209.4969\nwait 3.2\ntap 190 680\nwait 1\n");
    RunOptions options;
    options.env = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"};
    const RunResult player = runProgram(
        playerPath(), {"--assets", pack.string(), "--replay", (dir / "play.script").string()}, options);
    EXPECT_FALSE(player.timedOut);
    EXPECT_EQ(player.status, 0) << player.err.substr(0, 2000);
    EXPECT_NE(player.err.find("running: class=" + screens[2]), std::string::npos)
        << player.err.substr(0, 2000);
    EXPECT_LT(player.peakKilobytes, 200 * 1024) << "peak resident size " << player.peakKilobytes << " kB";
    const size_t said =
        player.err.find("drawn as the placeholder: the images of one frame go past the 64 MiB");
    EXPECT_NE(said, std::string::npos) << player.err.substr(0, 2000);
    EXPECT_EQ(player.err.find("drawn as the placeholder", said + 1), std::string::npos);
    fs::remove_all(dir);
}

}  // namespace
