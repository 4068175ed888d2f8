// The generated pack holds every manifest file; images decode at the manifest's size, sounds decode.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "assets_support.h"

namespace assets_test {
namespace {

namespace fs = std::filesystem;

// Checks the manifest itself first and then holds the pack folder against it: files present and
// not empty, images decoding at the listed size, sounds decoding to a plausible length. Each test
// reads the manifest afresh, but only this one collects malformed lines; the others just pass over
// them. The image tests need no set-up, while PackSounds opens the audio device once for its
// suite, because decoding a sound depends on the opened format.
TEST(Manifest, IsWellFormedAndListsEachFileOnce) {
    std::vector<std::string> problems;
    auto lines = readManifest(&problems);
    // The message is built only when the check fails, so front() is never called on an empty list.
    EXPECT_TRUE(problems.empty()) << problems.front();
    // Without a lower limit, a manifest that is missing or cut short would pass, since the loop
    // below would have little or nothing to check.
    ASSERT_GT(lines.size(), 300u);
    std::set<std::string> seen;
    for (auto& l : lines) {
        EXPECT_TRUE(seen.insert(l.file).second) << l.file << " listed twice (line " << l.number << ")";
        EXPECT_TRUE(l.kind == "image" || l.kind == "particle" || l.kind == "sound") << l.file;
        EXPECT_FALSE(l.what.empty()) << l.file;
        // Anything that is neither image nor particle is expected to end in .mp3; an unknown kind
        // has already been reported above.
        const char* extension = l.kind == "image" ? ".png" : l.kind == "particle" ? ".plist" : ".mp3";
        EXPECT_TRUE(endsWith(l.file, extension)) << l.file;
        if (l.kind == "image") {
            // readManifest leaves a size at 0 when it cannot parse the number, so unreadable sizes
            // fail here as well.
            EXPECT_GT(l.width, 0) << l.file;
            EXPECT_GT(l.height, 0) << l.file;
        }
    }
}

TEST(Pack, HoldsEveryManifestFile) {
    for (auto& l : readManifest()) {
        std::error_code ec;
        // With an error code the call does not throw for a missing file, so the loop goes on and
        // names every missing file.
        auto size = fs::file_size(fs::path(kPackDir) / l.file, ec);
        EXPECT_FALSE(ec) << l.file << " is missing from " << kPackDir;
        EXPECT_TRUE(ec || size > 0) << l.file << " is empty";
    }
}

TEST(Pack, EveryImageDecodesAtTheManifestSize) {
    for (auto& l : readManifest()) {
        if (l.kind != "image") continue;
        std::string path = (fs::path(kPackDir) / l.file).string();
        SDL_Surface* s = IMG_Load(path.c_str());
        // This has to be an ASSERT, as the surface is used on the next lines.
        ASSERT_NE(s, nullptr) << l.file << ": " << IMG_GetError();
        EXPECT_EQ(s->w, l.width) << l.file;
        EXPECT_EQ(s->h, l.height) << l.file;
        // Only the full-screen backgrounds are opaque (and so stored without alpha).
        bool background = l.width == 768 && l.height == 1024;
        EXPECT_TRUE(background || SDL_ISPIXELFORMAT_ALPHA(s->format->format))
            << l.file << " has no alpha channel";
        SDL_FreeSurface(s);
    }
}

// The spots the player can see through: what is drawn of a face part must leave the rest transparent,
// or it would hide the layers under it.
TEST(Pack, OverlaysAreTransparentAroundWhatTheyShow) {
    for (const char* file : {"makeup_hair_01.png", "makeup_eye_shadow_01.png", "dressup_dress_01.png",
                             "spasection_shop_mask.png", "spasection_dirty-face.png", "cut_1.png"}) {
        std::string path = (fs::path(kPackDir) / file).string();
        SDL_Surface* raw = IMG_Load(path.c_str());
        ASSERT_NE(raw, nullptr) << file;
        // RGBA32 means the byte order R, G, B, A in memory on any machine, so alpha is byte 3 of
        // each pixel whatever format the file decoded to.
        SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(raw);
        const auto* px = static_cast<const uint8_t*>(s->pixels);
        EXPECT_EQ(px[3], 0) << file << ": the top left corner should be transparent";
        size_t opaque = 0;
        // Rows are stepped by pitch, their length in bytes, which may be more than 4 * w. The
        // alpha of pixel (2, 1) is at pitch + 2 * 4 + 3. Any alpha above 0 counts, so faint edges
        // are included.
        for (int y = 0; y < s->h; ++y)
            for (int x = 0; x < s->w; ++x) opaque += px[y * s->pitch + x * 4 + 3] > 0;
        // At least a twentieth of the picture must show something; for 768 x 1024 that is more
        // than 39321 pixels.
        EXPECT_GT(opaque, size_t(s->w) * s->h / 20) << file << " shows almost nothing";
        SDL_FreeSurface(s);
    }
}

class PackSounds : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // SDL chooses its audio driver during SDL_Init, so this must come first. The dummy driver
        // lets the test run without a sound card, and the final 0 keeps a driver already set in
        // the environment.
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 0);
        ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
        Mix_Init(MIX_INIT_MP3);
        ASSERT_EQ(Mix_OpenAudio(22050, AUDIO_S16SYS, 1, 1024), 0) << Mix_GetError();
    }
    static void TearDownTestSuite() {
        // Closes in the reverse order of the set-up: device, decoders, then SDL's audio.
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    // Decoded length in seconds at the opened format (mono, 16 bit, 22050 Hz); negative when undecodable.
    static double decodedSeconds(const std::string& file) {
        // Mix_LoadWAV converts to the format of the open device, so it works only after
        // Mix_OpenAudio, and alen counts converted bytes.
        Mix_Chunk* chunk = Mix_LoadWAV((fs::path(kPackDir) / file).string().c_str());
        if (!chunk) return -1;
        int freq = 0, channels = 0;
        Uint16 format = 0;
        Mix_QuerySpec(&freq, &format, &channels);
        // Bytes divided by bytes per second: 22050 * 1 * 2 = 44100, so a chunk of 22050 bytes
        // lasts 0.5 s.
        double secs = double(chunk->alen) / (freq * channels * (SDL_AUDIO_BITSIZE(format) / 8));
        Mix_FreeChunk(chunk);
        return secs;
    }
};

TEST_F(PackSounds, EverySoundDecodesAndEffectsAreShortWhileTheMusicLoopIsLong) {
    for (auto& l : readManifest()) {
        if (l.kind != "sound") continue;
        double secs = decodedSeconds(l.file);
        // Catches both the -1 of a failed decode and a file that decodes to no samples at all.
        ASSERT_GT(secs, 0) << l.file << ": " << Mix_GetError();
        if (l.file == "BG.mp3") {
            EXPECT_GE(secs, 10.0);
            EXPECT_LE(secs, 20.5);
        } else if (l.file == "Shower.mp3") {
            EXPECT_GE(secs, 1.0);
        } else {
            EXPECT_LT(secs, 1.0) << l.file << " should be a short effect";
        }
    }
}

}  // namespace
}  // namespace assets_test
