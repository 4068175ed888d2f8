// Every reader of outside files against hostile ones: devices, FIFOs, folders, oversize files, the wrong
// format, names leaving the asset folder, non-finite and huge numbers. Each row says what the game logs
// or prints, what it shows, and that the run stays within a stated time and memory. The hosts run as
// programs, so a hang or a blow-up is measured, not suffered; the bounds are generous on purpose (they
// hold under the sanitizers on a loaded machine; the faults they catch cost gigabytes or never end).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zlib.h>

#include <chrono>
#include <regex>

#include "engine/sprite.h"
#include "faults_support.h"
#include "game/common/look_registry.h"
#include "hosts/sim/simulator.h"

namespace {

using namespace faults;

constexpr int kSecondsBound = 60;
constexpr long kMemoryBoundKb = 400 * 1024;

// How a file arrives.
enum class Form { DevZero, Fifo, Folder, Oversize, Bytes, Repeated };

struct Hostile {
    Form form;
    uintmax_t size = 0;  // Oversize: a sparse file of this size (nothing is written)
    std::string bytes;   // Bytes: the content; Repeated: what comes first
    std::string unit;    // Repeated: written `times` times after `bytes`, then `tail`
    size_t times = 0;
    std::string tail;
};

// Large files are written piece by piece: a test process holding them would lend its own size to the
// peak memory its children report (they start as copies of it).
void writeRepeated(const fs::path& path, const Hostile& h) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << h.bytes;
    for (size_t i = 0; i < h.times; ++i) out << h.unit;
    out << h.tail;
}

Hostile repeatedLines(const std::string& line, size_t times) {
    std::string block;
    for (int i = 0; i < 1000; ++i) block += line;
    return Hostile{Form::Repeated, 0, "", block, times / 1000, ""};
}

void place(const fs::path& path, const Hostile& h) {
    fs::remove(path);
    switch (h.form) {
        case Form::DevZero:
            fs::create_symlink("/dev/zero", path);
            break;
        case Form::Fifo:
            ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
            break;
        case Form::Folder:
            fs::create_directories(path);
            break;
        case Form::Oversize:
            writeFile(path, "");
            fs::resize_file(path, h.size);
            break;
        case Form::Bytes:
            writeFile(path, h.bytes);
            break;
        case Form::Repeated:
            writeRepeated(path, h);
            break;
    }
}

struct Timed {
    RunResult run;
    double seconds = 0;
};

Timed timedRun(const std::string& program, const std::vector<std::string>& args, RunOptions options = {}) {
    options.timeoutSeconds = kSecondsBound * 2;
    const auto start = std::chrono::steady_clock::now();
    Timed t;
    t.run = runProgram(program, args, options);
    t.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return t;
}

void expectBounded(const Timed& t) {
    EXPECT_FALSE(t.run.timedOut) << "still running after " << kSecondsBound * 2 << " s";
    EXPECT_LT(t.seconds, kSecondsBound);
    EXPECT_LT(t.run.peakKilobytes, kMemoryBoundKb) << "peak resident size " << t.run.peakKilobytes << " kB";
    EXPECT_EQ(t.run.signal, 0) << t.run.err;
}

std::string errorTexts(const std::vector<json>& records) {
    std::string out;
    for (auto& r : records)
        if (isErrorLog(r)) out += r.value("text", "") + "\n";
    return out;
}

size_t errorsContaining(const std::vector<json>& records, const std::string& text) {
    size_t n = 0;
    for (auto& r : records)
        if (isErrorLog(r) && r.value("text", "").find(text) != std::string::npos) ++n;
    return n;
}

// --- bytes of the formats that must be refused by their signature

std::string svgClaiming(int w, int h) {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(w) + "\" height=\"" +
           std::to_string(h) + "\"><rect width=\"100%\" height=\"100%\" fill=\"red\"/></svg>";
}

std::string bmpClaiming(int32_t w, int32_t h) {
    std::string b(54, '\0');
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) b[at + i] = char((v >> (8 * i)) & 0xff);
    };
    b[0] = 'B';
    b[1] = 'M';
    put32(2, 70);
    put32(10, 54);
    put32(14, 40);
    put32(18, uint32_t(w));
    put32(22, uint32_t(h));
    b[26] = 1;
    b[28] = 24;
    return b + std::string(16, '\x7f');
}

std::string pnmClaiming(int w, int h) {
    return "P6\n" + std::to_string(w) + " " + std::to_string(h) + "\n255\n" + std::string(3000, 'x');
}

// A little-endian TIFF whose first directory claims w x h; with `secondWidth`, a second width tag follows
// (the decoder keeps the first).
std::string tiffClaiming(uint32_t w, uint32_t h, uint32_t secondWidth = 0) {
    std::string t = std::string("II*\0", 4);
    auto u16 = [&](uint16_t v) { t += char(v & 0xff), t += char(v >> 8); };
    auto u32 = [&](uint32_t v) { u16(uint16_t(v & 0xffff)), u16(uint16_t(v >> 16)); };
    u32(8);
    u16(secondWidth ? 3 : 2);
    u16(256), u16(4), u32(1), u32(w);
    u16(257), u16(4), u32(1), u32(h);
    if (secondWidth) u16(256), u16(3), u32(1), u32(secondWidth);
    u32(0);
    return t;
}

std::string pngClaiming(uint32_t w, uint32_t h) {
    std::string ihdr;
    const uint32_t bw = bigEndian(w), bh = bigEndian(h);
    ihdr.append(reinterpret_cast<const char*>(&bw), 4);
    ihdr.append(reinterpret_cast<const char*>(&bh), 4);
    ihdr += std::string("\x08\x06\x00\x00\x00", 5);
    return std::string("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", ihdr) + pngChunk("IDAT", "x") +
           pngChunk("IEND", "");
}

std::string base64Gzip(const std::string& bytes) { return toBase64(particletest::compress(bytes, true)); }

// The shipped Back_Stars.plist with `key`'s element replaced (or added when absent).
std::string starsWith(const std::string& key, const std::string& element) {
    std::string plist = readFile(packDir() / "Back_Stars.plist");
    const std::regex re("<key>" + key + "</key>\\s*<[a-z]+>[^<]*</[a-z]+>");
    if (std::regex_search(plist, re))
        return std::regex_replace(plist, re, "<key>" + key + "</key>" + element);
    const size_t end = plist.rfind("</dict>");
    return plist.insert(end, "<key>" + key + "</key>" + element + "\n");
}

// --- property lists and the names and images in them

struct PlistRow {
    const char* name;
    std::function<void(const fs::path& pack)> make;
    const char* logs;  // a text of the single error line expected; "" for none at all
};

const PlistRow kPlistRows[] = {
    // A link to a device outside the pack is refused for where it leads, before the device is opened.
    {"DevZero", [](const fs::path& p) { place(p / "Back_Stars.plist", {Form::DevZero}); },
     "cannot load particle effect \"Back_Stars.plist\": a name leading out of the asset folder"},
    {"Fifo", [](const fs::path& p) { place(p / "Back_Stars.plist", {Form::Fifo}); },
     "cannot load particle effect \"Back_Stars.plist\": not a regular file"},
    {"Folder", [](const fs::path& p) { place(p / "Back_Stars.plist", {Form::Folder}); },
     "cannot load particle effect \"Back_Stars.plist\": a folder, not a file"},
    {"Oversize",
     [](const fs::path& p) {
         place(p / "Back_Stars.plist", {Form::Oversize, uintmax_t(2) << 30});
     },
     "cannot load particle effect \"Back_Stars.plist\": larger than 8 MiB"},
    {"PngBytes",
     [](const fs::path& p) {
         place(p / "Back_Stars.plist", {Form::Bytes, 0, readFile(packDir() / "back.png")});
     },
     "cannot load particle effect \"Back_Stars.plist\": not a property list"},
    {"NonFiniteAndHugeNumbers",
     [](const fs::path& p) {
         std::string plist = readFile(packDir() / "Back_Stars.plist");
         fs::remove(p / "Back_Stars.plist");
         writeFile(p / "Back_Stars.plist", plist);
         for (auto [key, value] : {std::pair{"emitterType", "inf"},
                                   {"blendFuncSource", "nan"},
                                   {"blendFuncDestination", "1e39"},
                                   {"speed", "-inf"},
                                   {"gravityx", "3.4e38"},
                                   {"particleLifespan", "1e300"},
                                   {"maxParticles", "nan"}}) {
             writeFile(p / "Back_Stars.plist",
                       std::regex_replace(
                           readFile(p / "Back_Stars.plist"),
                           std::regex(std::string("<key>") + key + "</key>\\s*<[a-z]+>[^<]*</[a-z]+>"),
                           std::string("<key>") + key + "</key><real>" + value + "</real>"));
         }
     },
     ""},
    {"TextureNameWithDotDot",
     [](const fs::path& p) {
         fs::create_directories(p.parent_path() / "outside");
         writeFile(p.parent_path() / "outside" / "secret.png", readFile(packDir() / "back.png"));
         fs::remove(p / "Back_Stars.plist");
         writeFile(p / "Back_Stars.plist",
                   starsWith("textureFileName", "<string>../outside/secret.png</string>"));
     },
     "refused particle image \"../outside/secret.png\" in \"Back_Stars.plist\": a name leaving the asset "
     "folder"},
    // A folder of the pack that is a link out of it: the name is harmless as written, where it leads is not.
    {"TextureThroughALinkedFolder",
     [](const fs::path& p) {
         fs::create_directories(p.parent_path() / "outside");
         writeFile(p.parent_path() / "outside" / "secret.png", readFile(packDir() / "back.png"));
         fs::create_directory_symlink(p.parent_path() / "outside", p / "up");
         fs::remove(p / "Back_Stars.plist");
         writeFile(p / "Back_Stars.plist", starsWith("textureFileName", "<string>up/secret.png</string>"));
     },
     "cannot load image \"up/secret.png\": a name leading out of the asset folder"},
    {"AbsoluteTextureName",
     [](const fs::path& p) {
         fs::remove(p / "Back_Stars.plist");
         writeFile(
             p / "Back_Stars.plist",
             starsWith("textureFileName", "<string>" + (packDir() / "back.png").string() + "</string>"));
     },
     "in \"Back_Stars.plist\": an absolute name"},
    {"EmptyTextureName",
     [](const fs::path& p) {
         fs::remove(p / "Back_Stars.plist");
         writeFile(p / "Back_Stars.plist", starsWith("textureFileName", "<string></string>"));
     },
     "refused particle image \"\" in \"Back_Stars.plist\": an empty name"},
    {"EmbeddedSvg",
     [](const fs::path& p) {
         fs::remove(p / "Back_Stars.plist");
         std::string plist = starsWith("textureFileName", "<string></string>");
         writeFile(
             p / "Back_Stars.plist",
             plist.insert(plist.rfind("</dict>"), "<key>textureImageData</key><string>" +
                                                      base64Gzip(svgClaiming(16000, 16000)) + "</string>\n"));
     },
     "broken particle image in \"Back_Stars.plist\": not a PNG or TIFF image"},
    // Found by the embedded-image fuzzer: a huge first width, a small second one.
    {"EmbeddedTiffWithTwoWidths",
     [](const fs::path& p) {
         fs::remove(p / "Back_Stars.plist");
         std::string plist = starsWith("textureFileName", "<string></string>");
         writeFile(p / "Back_Stars.plist",
                   plist.insert(plist.rfind("</dict>"), "<key>textureImageData</key><string>" +
                                                            base64Gzip(tiffClaiming(4194304, 64, 2)) +
                                                            "</string>\n"));
     },
     "broken particle image in \"Back_Stars.plist\": a damaged TIFF image or one beyond 4096 pixels a side"},
    {"EmbeddedTiffClaimingHugeSize",
     [](const fs::path& p) {
         fs::remove(p / "Back_Stars.plist");
         std::string plist = starsWith("textureFileName", "<string></string>");
         writeFile(p / "Back_Stars.plist",
                   plist.insert(plist.rfind("</dict>"), "<key>textureImageData</key><string>" +
                                                            base64Gzip(tiffClaiming(20000, 20000)) +
                                                            "</string>\n"));
     },
     "broken particle image in \"Back_Stars.plist\": a damaged TIFF image or one beyond 4096 pixels a side"},
};

void PrintTo(const PlistRow& row, std::ostream* os) { *os << row.name; }

class PropertyListReader : public ::testing::TestWithParam<PlistRow> {};

// The home screen shows the stars: each row still shows home and then the stage selection, with one error
// line naming the file (none for the numbers, which are taken as no value), within the bounds.
TEST_P(PropertyListReader, LogsOnceShowsTheScreensAndStaysBounded) {
    FAULTS_NEEDS(simPath());
    const PlistRow& row = GetParam();
    const fs::path dir = scratch("plist");
    const fs::path pack = packWith(dir, "", Damage::Intact, row.make);
    // The screenshot turns the emitters on and draws them, so the effect's numbers are used.
    const std::string script = "wait 2\nscreenshot " + (dir / "home.png").string() +
                               "\ntap 382.0029 209.4969\nwait 3.2\nscreenshot " +
                               (dir / "level.png").string() + "\ndump\n";
    const Timed t = timedRun(simPath(), {"--assets", pack.string()}, withInput(script));
    expectBounded(t);
    EXPECT_EQ(t.run.status, 0) << t.run.err;
    const auto records = parseTrace(t.run.out);
    EXPECT_EQ(classesOf(records, "running"), (std::vector<std::string>{"HelloWorld", "Level_Screen"}));
    if (std::string(row.logs).empty()) {
        EXPECT_EQ(errorTexts(records), "");
    } else {
        EXPECT_EQ(errorsContaining(records, row.logs), 1u) << errorTexts(records);
        EXPECT_EQ(errorTexts(records).find("secret.png\": missing"), std::string::npos);
    }
    fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Rows, PropertyListReader, ::testing::ValuesIn(kPlistRows),
                         [](const auto& info) { return std::string(info.param.name); });

// --- image files

struct ImageRow {
    const char* name;
    Hostile file;
};

const ImageRow kImageRows[] = {
    {"DevZero", {Form::DevZero}},
    {"Fifo", {Form::Fifo}},
    {"Folder", {Form::Folder}},
    {"Oversize", {Form::Oversize, uintmax_t(65) << 20}},
    {"SvgClaiming16000Square", {Form::Bytes, 0, svgClaiming(16000, 16000)}},
    {"BmpClaiming20000Square", {Form::Bytes, 0, bmpClaiming(20000, 20000)}},
    {"PnmClaiming20000Square", {Form::Bytes, 0, pnmClaiming(20000, 20000)}},
    {"TiffClaiming20000Square", {Form::Bytes, 0, tiffClaiming(20000, 20000)}},
    {"PngClaiming20000Square", {Form::Bytes, 0, pngClaiming(20000, 20000)}},
};

void PrintTo(const ImageRow& row, std::ostream* os) { *os << row.name; }

class ImageReader : public ::testing::TestWithParam<ImageRow> {};

// The play button is refused: one error line names it, the home screen still shows (a placeholder in its
// place) and the player can go on to the stage selection; nothing is decoded.
TEST_P(ImageReader, RefusesLogsOnceAndShowsAPlaceholder) {
    FAULTS_NEEDS(simPath());
    const ImageRow& row = GetParam();
    const fs::path dir = scratch("image");
    const fs::path pack = packWith(dir, "mainscreen_play_btn.png", Damage::Missing, [&](const fs::path& p) {
        place(p / "mainscreen_play_btn.png", row.file);
    });
    const std::string script = "wait 1\nscreenshot " + (dir / "home.png").string() + "\ndump\n";
    const Timed t = timedRun(simPath(), {"--assets", pack.string()}, withInput(script));
    expectBounded(t);
    EXPECT_EQ(t.run.status, 0) << t.run.err;
    const auto records = parseTrace(t.run.out);
    EXPECT_EQ(classesOf(records, "running"), (std::vector<std::string>{"HelloWorld"}));
    EXPECT_EQ(errorsContaining(records, "cannot load image \"mainscreen_play_btn.png\""), 1u)
        << errorTexts(records);
    EXPECT_EQ(errorsNaming(records, "mainscreen_play_btn.png"), 1u) << errorTexts(records);
    EXPECT_TRUE(fs::exists(dir / "home.png"));

    // What is shown in its place: the placeholder, at the placeholder's size.
    MUSIC = 1;
    for (auto& e : game::lookRegistry()) *e.value = 0;
    sim::SimOptions options;
    options.assets = pack.string();
    sim::Simulator s(options);
    s.wait(1);
    const auto* button = dynamic_cast<const engine::Sprite*>(s.node("playButton"));
    ASSERT_NE(button, nullptr);
    ASSERT_NE(button->texture(), nullptr);
    EXPECT_TRUE(button->texture()->placeholder);
    EXPECT_EQ(button->texture()->width, engine::kPlaceholderSize);
    fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Rows, ImageReader, ::testing::ValuesIn(kImageRows),
                         [](const auto& info) { return std::string(info.param.name); });

// --- sounds

struct SoundRow {
    const char* name;
    Hostile file;
    const char* why;
};

const SoundRow kSoundRows[] = {
    {"DevZero", {Form::DevZero}, "a name leading out of the asset folder"},
    {"Fifo", {Form::Fifo}, "not a regular file"},
    {"Folder", {Form::Folder}, "a folder, not a file"},
    {"Oversize", {Form::Oversize, uintmax_t(1) << 30}, "larger than 16 MiB"},
    {"PngBytes",
     {Form::Bytes, 0, std::string("\x89PNG\r\n\x1a\n", 8) + std::string(100, 'x')},
     "not an MP3 file"},
};

void PrintTo(const SoundRow& row, std::ostream* os) { *os << row.name; }

class SoundReader : public ::testing::TestWithParam<SoundRow> {};

// The music is refused with one line naming it and why; the game plays on silently.
TEST_P(SoundReader, RefusesAndLogsOnce) {
    FAULTS_NEEDS(simPath());
    const SoundRow& row = GetParam();
    const fs::path dir = scratch("sound");
    const fs::path pack =
        packWith(dir, "BG.mp3", Damage::Missing, [&](const fs::path& p) { place(p / "BG.mp3", row.file); });
    const Timed t = timedRun(simPath(), {"--assets", pack.string()},
                             withInput("wait 2\ntap 382.0029 209.4969\nwait 3.2\n"));
    expectBounded(t);
    EXPECT_EQ(t.run.status, 0) << t.run.err;
    const auto records = parseTrace(t.run.out);
    EXPECT_EQ(classesOf(records, "running"), (std::vector<std::string>{"HelloWorld", "Level_Screen"}));
    EXPECT_EQ(errorsContaining(records, std::string("cannot load sound \"BG.mp3\": ") + row.why), 1u)
        << errorTexts(records);
    EXPECT_EQ(errorsNaming(records, "BG.mp3"), 1u);
    fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Rows, SoundReader, ::testing::ValuesIn(kSoundRows),
                         [](const auto& info) { return std::string(info.param.name); });

// --- configuration

struct ConfigRow {
    const char* name;
    Hostile file;
    const char* says;
};

const ConfigRow kConfigRows[] = {
    {"DevZero", {Form::DevZero}, "not a configuration file (not a regular file)"},
    {"Fifo", {Form::Fifo}, "not a configuration file (not a regular file)"},
    {"Folder", {Form::Folder}, "not a configuration file (a folder, not a file)"},
    {"Oversize", {Form::Oversize, uintmax_t(1) << 30}, "not a configuration file (larger than 1 MiB)"},
    {"PngBytes", {Form::Bytes, 0, readFile(packDir() / "back.png")}, "game.json"},
    {"HugeNumberForAKey",
     {Form::Bytes, 0,
      [] {
          json j = json::parse(readFile(std::string(BELLADORA_SOURCE_DIR) + "/config/game.json"));
          j["appsflyer"]["devKey"] = 1e308;
          return j.dump();
      }()},
     "appsflyer.devKey"},
};

void PrintTo(const ConfigRow& row, std::ostream* os) { *os << row.name; }

class ConfigurationReader : public ::testing::TestWithParam<ConfigRow> {};

// Nothing launches: exit 1 with one line naming the file and what is wrong.
TEST_P(ConfigurationReader, StopsBeforeLaunchNamingTheFile) {
    FAULTS_NEEDS(simPath());
    const ConfigRow& row = GetParam();
    const fs::path dir = scratch("config");
    place(dir / "game.json", row.file);
    const Timed t = timedRun(simPath(), {"--config", (dir / "game.json").string()}, withInput("wait 1\n"));
    expectBounded(t);
    EXPECT_EQ(t.run.status, 1) << t.run.err;
    EXPECT_NE(t.run.err.find((dir / "game.json").string()), std::string::npos) << t.run.err;
    EXPECT_NE(t.run.err.find(row.says), std::string::npos) << t.run.err;
    EXPECT_EQ(classesOf(parseTrace(t.run.out), "running"), std::vector<std::string>{});
    fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Rows, ConfigurationReader, ::testing::ValuesIn(kConfigRows),
                         [](const auto& info) { return std::string(info.param.name); });

// --- scripts

struct ScriptRow {
    const char* name;
    std::function<Hostile()> file;
    int status;
    const char* says;             // on standard error; "" for nothing at all
    size_t longestMessage = 400;  // bytes of standard error at most
};

const ScriptRow kScriptRows[] = {
    {"DevZero", [] { return Hostile{Form::DevZero}; }, 1, "cannot read the script", 400},
    {"Fifo", [] { return Hostile{Form::Fifo}; }, 1, "not a regular file", 400},
    {"Folder", [] { return Hostile{Form::Folder}; }, 1, "a folder, not a file", 400},
    {"Oversize",
     [] {
         return Hostile{Form::Oversize, uintmax_t(300) << 20};
     },
     1, "larger than 256 MiB", 400},
    {"PngBytes",
     [] {
         return Hostile{Form::Bytes, 0, readFile(packDir() / "back.png")};
     },
     2, "line 1: unknown command", 400},
    // Two million commands used to be kept whole (about 90 bytes each); now only the text is held.
    {"TwoMillionCommands", [] { return repeatedLines("frames 0\n", 2000000); }, 0, "", 0},
    {"AHugeWord", [] { return Hostile{Form::Repeated, 0, "frames ", std::string(1u << 20, '7'), 64, "x\n"}; },
     2, "is not a number", 400},
    {"HugeCoordinates",
     [] {
         return Hostile{Form::Bytes, 0, "wait 1\ntap 3.4e38 -3.4e38\n"};
     },
     2, "line 2: coordinate \"3.4e38\" is beyond 100000 units", 400},
    {"DragFarOff",
     [] {
         return Hostile{Form::Bytes, 0, "drag 0 0 100000.5 0 10\n"};
     },
     2, "beyond 100000 units", 400},
    {"NonFinite",
     [] {
         return Hostile{Form::Bytes, 0, "tap inf nan\n"};
     },
     2, "line 1: \"inf\" is not a number", 400},
    // Numbers too small for a double are numbers all the same: a wait and a tap at (0, 0), in effect.
    {"Denormals",
     [] {
         return Hostile{Form::Bytes, 0, "wait 4.9e-324\ntap 1e-320 -2e-310\nwait 1e-400\n"};
     },
     0, "", 0},
};

void PrintTo(const ScriptRow& row, std::ostream* os) { *os << row.name; }

class ScriptReader : public ::testing::TestWithParam<ScriptRow> {};

// The simulator refuses (or runs) each script with the stated exit status and a short message, within the
// bounds; a refused script runs nothing.
TEST_P(ScriptReader, ExitsWithAShortMessageWithinBounds) {
    FAULTS_NEEDS(simPath());
    const ScriptRow& row = GetParam();
    const fs::path dir = scratch("script");
    place(dir / "play.script", row.file());
    const Timed t = timedRun(simPath(), {"--script", (dir / "play.script").string()});
    expectBounded(t);
    EXPECT_EQ(t.run.status, row.status) << t.run.err.substr(0, 400);
    if (std::string(row.says).empty()) {
        EXPECT_EQ(t.run.err, "");
    } else {
        EXPECT_NE(t.run.err.find(row.says), std::string::npos) << t.run.err.substr(0, 400);
    }
    EXPECT_LE(t.run.err.size(), row.longestMessage) << t.run.err.substr(0, 400);
    if (row.status != 0) {
        EXPECT_EQ(classesOf(parseTrace(t.run.out), "running"), std::vector<std::string>{});
    }
    fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Rows, ScriptReader, ::testing::ValuesIn(kScriptRows),
                         [](const auto& info) { return std::string(info.param.name); });

// Under a memory limit: five million commands (45 MB of text, once about 600 MB of kept commands) run in
// 200 MB; a script larger than the limit is "out of memory" with exit 1 instead of an abort.
TEST(ScriptReaderUnderALimit, CommandsAreNotKeptAndRunningOutOfMemoryIsAnErrorWithExitOne) {
    if (kAddressSanitizer) GTEST_SKIP() << "an address-space limit cannot be combined with AddressSanitizer";
    FAULTS_NEEDS(simPath());
    const fs::path dir = scratch("limit");
    RunOptions limited;
    limited.memoryLimitKilobytes = 200 * 1024;
    limited.timeoutSeconds = kSecondsBound * 2;

    place(dir / "fits.script", repeatedLines("frames 0\n", 5000000));
    RunResult run =
        runProgram(simPath(), {"--script", (dir / "fits.script").string(), "--trace", "/dev/null"}, limited);
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.status, 0) << run.err.substr(0, 400);
    fs::remove(dir / "fits.script");

    place(dir / "too-large.script",
          repeatedLines("frames 0\n", 25000000));  // 225 MB, under the 256 MiB bound
    run = runProgram(simPath(), {"--script", (dir / "too-large.script").string()}, limited);
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.status, 1) << run.err.substr(0, 400);
    EXPECT_EQ(run.err, "belladora-sim: out of memory\n");
    fs::remove_all(dir);
}

}  // namespace
