// What an effect decodes to, told from its headers before the mixer decodes it, and the budget of the
// decoded effects the player keeps.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/asset_file.h"
#include "engine/audio.h"
#include "engine/backends/sdl/sdl_audio.h"
#include "engine/director.h"
#include "engine/sound_size.h"

namespace {

namespace fs = std::filesystem;

// A RIFF WAVE file: PCM of `channels` x `bits` at `rate`, `dataBytes` of silence, the data chunk claiming
// `claimed` bytes (0: the truth); `withFormat` false leaves the format chunk out.
std::vector<uint8_t> wav(uint32_t rate, uint16_t channels, uint16_t bits, uint32_t dataBytes,
                         uint32_t claimed = 0, bool withFormat = true) {
    std::vector<uint8_t> out;
    auto bytes = [&out](const char* s) { out.insert(out.end(), s, s + 4); };
    auto u32 = [&out](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
    };
    auto u16 = [&out](uint16_t v) {
        out.push_back(uint8_t(v));
        out.push_back(uint8_t(v >> 8));
    };
    const uint16_t block = uint16_t(channels * bits / 8);
    bytes("RIFF");
    u32(36 + dataBytes);
    bytes("WAVE");
    if (withFormat) {
        bytes("fmt ");
        u32(16);
        u16(1);
        u16(channels);
        u32(rate);
        u32(rate * block);
        u16(block);
        u16(bits);
    }
    bytes("data");
    u32(claimed ? claimed : dataBytes);
    out.insert(out.end(), dataBytes, uint8_t(bits == 8 ? 0x80 : 0));
    return out;
}

std::vector<uint8_t> withoutLast(std::vector<uint8_t> bytes, size_t n) {
    bytes.resize(bytes.size() - n);
    return bytes;
}

std::vector<uint8_t> readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct SizeRow {
    const char* name;
    std::vector<uint8_t> sound;
    uint64_t decoded;     // the bytes expected at 44,100 Hz, stereo, 16-bit (when measurable)
    const char* problem;  // effectSizeProblem's answer ("" when the effect may be decoded)
};

void PrintTo(const SizeRow& row, std::ostream* os) { *os << row.name; }

const engine::MixFormat kCd{44100, 2, 2};

class DecodedSize : public ::testing::TestWithParam<SizeRow> {};

TEST_P(DecodedSize, FromTheHeadersAlone) {
    const SizeRow& row = GetParam();
    uint64_t decoded = 0;
    std::string why;
    if (row.decoded) {
        ASSERT_TRUE(engine::decodedSoundBytes(row.sound, kCd, decoded, why)) << why;
        EXPECT_EQ(decoded, row.decoded);
    }
    EXPECT_EQ(engine::effectSizeProblem(row.sound, kCd), row.problem);
}

const char* const kTooLarge = "larger than 16 MiB when decoded";

INSTANTIATE_TEST_SUITE_P(
    Rows, DecodedSize,
    ::testing::Values(
        SizeRow{"OneSecondAtCdQuality", wav(44100, 2, 16, 176400), 176400, ""},
        // 100,000 samples at 1 Hz are 27 hours at the mixer's rate.
        SizeRow{"WavAt1Hz", wav(1, 1, 8, 100000), uint64_t(100000) * 44100 * 4, kTooLarge},
        SizeRow{"WavAt100Hz2MB", wav(100, 1, 8, 2000000), uint64_t(20000) * 44100 * 4, kTooLarge},
        // The claim is cut to what the file holds: 1,000 bytes of an 8-bit mono blip.
        SizeRow{"DataClaiming2GiB", wav(44100, 1, 8, 1000, 0x80000000u), 4000, ""},
        SizeRow{"RateZero", wav(0, 1, 8, 1000), 0, "a WAVE file without a usable format"},
        SizeRow{"NoFormatChunk", wav(44100, 1, 8, 1000, 0, false), 0, "a WAVE file without a usable format"},
        SizeRow{"NoDataChunk", withoutLast(wav(44100, 1, 8, 0), 8), 0, "a WAVE file without sound data"},
        SizeRow{"NotAnMp3Frame", std::vector<uint8_t>(4096, 0x41), 0, "an MP3 file without a frame"}),
    [](const auto& info) { return std::string(info.param.name); });

// The game's own effects, measured from their frame headers, against what the mixer really makes of them:
// never less (the limit must hold), and not far more (a real effect must not be refused).
TEST(DecodedSizeOfThePack, BoundsWhatTheMixerDecodes) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
    Mix_Init(MIX_INIT_MP3);
    ASSERT_EQ(Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024), 0) << Mix_GetError();
    engine::MixFormat format;
    Uint16 sdlFormat = 0;
    ASSERT_NE(Mix_QuerySpec(&format.rate, &sdlFormat, &format.channels), 0);
    format.sampleBytes = int(SDL_AUDIO_BITSIZE(sdlFormat) / 8);
    int measured = 0;
    for (auto& entry : fs::directory_iterator(BELLADORA_DEFAULT_ASSETS)) {
        if (entry.path().extension() != ".mp3" || entry.file_size() > engine::kMaxEffectFileBytes) continue;
        SCOPED_TRACE(entry.path().filename().string());
        const std::vector<uint8_t> bytes = readAll(entry.path());
        uint64_t estimate = 0;
        std::string why;
        ASSERT_TRUE(engine::decodedSoundBytes(bytes, format, estimate, why)) << why;
        Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), int(bytes.size())), 1);
        ASSERT_NE(chunk, nullptr) << Mix_GetError();
        EXPECT_GE(estimate, chunk->alen);
        EXPECT_LE(estimate, uint64_t(chunk->alen) * 11 / 10 + 8192);
        EXPECT_EQ(engine::effectSizeProblem(bytes, format), "");
        Mix_FreeChunk(chunk);
        ++measured;
    }
    EXPECT_GT(measured, 3);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// A data chunk claiming 2 GiB in a file of 1,044 bytes is cut to what the file holds before the mixer sees
// it: the mixer then allocates for 1,000 samples, not for the claim (which it would have asked for whole).
TEST(DecodedSizeOfThePack, ClaimsBeyondTheFileAreCutBeforeTheMixerReadsThem) {
    std::vector<uint8_t> sound = wav(44100, 1, 8, 1000, 0x80000000u);
    engine::trimWaveChunks(sound);
    ASSERT_EQ(sound.size(), 1044u);
    EXPECT_EQ(sound[40] | sound[41] << 8 | sound[42] << 16 | uint32_t(sound[43]) << 24, 1000u);
    EXPECT_EQ(sound[4] | sound[5] << 8 | sound[6] << 16 | uint32_t(sound[7]) << 24, 1036u);
    const std::vector<uint8_t> honest = wav(44100, 1, 8, 1000);
    std::vector<uint8_t> same = honest;
    engine::trimWaveChunks(same);
    EXPECT_EQ(same, honest);

    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
    ASSERT_EQ(Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024), 0) << Mix_GetError();
    Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(sound.data(), int(sound.size())), 1);
    ASSERT_NE(chunk, nullptr) << Mix_GetError();
    EXPECT_EQ(chunk->alen, 4000u);
    Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Distinct effects, each small as a file and some 14 MiB decoded: the player keeps the decoded ones within
// its budget (least recently played freed first) and plays a freed one again by loading it again.
TEST(DecodedEffects, StayWithinTheBudgetAndComeBackWhenPlayedAgain) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    const fs::path dir = fs::temp_directory_path() / ("belladora-budget-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // 8-bit mono at 11,025 Hz grows sixteen times on its way to the mixer's 44,100 Hz stereo 16-bit.
    const std::vector<uint8_t> sound = wav(11025, 1, 8, 900000);
    for (int i = 0; i < 8; ++i) {
        std::ofstream out(dir / ("e" + std::to_string(i) + ".wav"), std::ios::binary);
        out.write(reinterpret_cast<const char*>(sound.data()), std::streamsize(sound.size()));
    }
    engine::Director::get().reset();
    engine::Director::get().setAssetRoot(dir.string());
    {
        engine::sdl::SdlAudio audio;
        if (!audio.hasDevice()) GTEST_SKIP() << "no audio device, not even the dummy one";
        using Audio = engine::sdl::SdlAudio;
        uint64_t peak = 0;
        for (int i = 0; i < 8; ++i) {
            audio.playEffect(unsigned(i + 1), (dir / ("e" + std::to_string(i) + ".wav")).string(), false, 1,
                             0, 1);
            peak = std::max(peak, audio.decodedEffectBytes());
        }
        EXPECT_GT(peak, uint64_t(40) << 20);  // the effects do count for what the test says
        EXPECT_LE(peak, Audio::kDecodedEffectsBudget + engine::kMaxDecodedEffectBytes);
        EXPECT_LT(audio.cachedEffects(), 8u);
        // The first one was freed; it plays again.
        audio.playEffect(100, (dir / "e0.wav").string(), false, 1, 0, 1);
        EXPECT_TRUE(audio.isEffectPlaying(100));
        EXPECT_LE(audio.decodedEffectBytes(), Audio::kDecodedEffectsBudget + engine::kMaxDecodedEffectBytes);
    }
    engine::Director::get().setAssetRoot(".");
    fs::remove_all(dir);
}

}  // namespace
