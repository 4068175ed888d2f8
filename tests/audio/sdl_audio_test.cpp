// The SDL_mixer backend behind the audio engine, on SDL's dummy audio driver (no sound card needed).
#include "engine/backends/sdl/sdl_audio.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/asset_file.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/recorder.h"

namespace {

using namespace std::chrono_literals;

// A mono 16-bit tone of `seconds`.
void writeWav(const std::filesystem::path& path, double seconds) {
    // The sample count is cut to a whole number: 0.05 s at 22,050 Hz is 1,102.5, so 1,102 samples
    // and 2,204 bytes. Five seconds give 110,250 samples.
    const uint32_t rate = 22050, samples = uint32_t(seconds * rate), bytes = samples * 2;
    std::ofstream out(path, std::ios::binary);
    // Numbers go out in the machine's own byte order, so the file is a valid RIFF only on a
    // little-endian host.
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
    // for the data header make 36, then the samples.
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);  // PCM
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(bytes);
    // A 440 Hz sine at a peak of 8,000, well inside the 16-bit range. The cast through int16_t
    // keeps the two's complement bits of negative samples.
    for (uint32_t i = 0; i < samples; ++i)
        u16(uint16_t(int16_t(8000 * std::sin(i * 2 * 3.14159265 * 440 / rate))));
}

// Keeps a copy of each record, so that a test can look back at what was logged. Tests clear
// `records` between steps to count only what follows.
class KeepingRecorder : public engine::Recorder {
public:
    void record(const engine::Record& r) override { records.push_back(r); }
    // Gives the texts of the log records of one priority, oldest first. It expects each log record
    // to carry "priority" and "text" as strings.
    std::vector<std::string> logs(const std::string& priority) const {
        std::vector<std::string> out;
        for (auto& r : records) {
            if (r.kind != "log") continue;
            if (std::get<std::string>(*r.find("priority")) == priority)
                out.push_back(std::get<std::string>(*r.find("text")));
        }
        return out;
    }
    std::vector<engine::Record> records;
};

class SdlAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name keep tests that run at the same time out of each
        // other's directories.
        dir = std::filesystem::temp_directory_path() /
              ("belladora-audio-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
        writeWav(dir / "long.wav", 5);
        writeWav(dir / "blip.wav", 0.05);
        std::ofstream(dir / "broken.mp3") << "ID3 but nothing after it";
        engine::Director::get().reset();
        // The tests name sounds by bare file name; the asset root leads those names to this
        // directory.
        engine::Director::get().setAssetRoot(dir.string());
        // Set before the backend is made, so that anything its constructor logs is kept too.
        engine::setRecorder(&rec);
        // The suite runs on SDL's dummy driver unless told otherwise: it needs no sound card.
        ::setenv("SDL_AUDIODRIVER", "dummy", 0);
        // Made only after the environment is set, because SDL looks up the driver name when its
        // audio starts. A driver the caller has already chosen stays, as setenv was told not to
        // overwrite.
        owned = std::make_unique<engine::sdl::SdlAudio>();
        engine.setBackend(owned.get());
    }
    void TearDown() override {
        // The engine lets go of the backend before the backend is destroyed, and the recorder is
        // taken out after that, so that neither is left with a dangling pointer. The files go
        // last, when no player can still be reading them.
        engine.setBackend(nullptr);
        owned.reset();
        engine::setRecorder(nullptr);
        std::filesystem::remove_all(dir);
    }
    // Waits up to a second for a condition the mixer thread makes true.
    template <class F>
    static bool eventually(F condition) {
        for (int i = 0; i < 100; ++i) {
            if (condition()) return true;
            std::this_thread::sleep_for(10ms);
        }
        // One more look after the last sleep, so that a condition met during that sleep still
        // counts.
        return condition();
    }

    std::filesystem::path dir;
    KeepingRecorder rec;
    // Owned here; the engine gets only a plain pointer, which TearDown clears first.
    std::unique_ptr<engine::sdl::SdlAudio> owned;
    engine::AudioEngine engine;
    engine::sdl::SdlAudio& audio() { return *owned; }
};

}  // namespace

TEST_F(SdlAudioTest, EffectsPlayUnderTheirHandlesAndStopOneByOne) {
    ASSERT_TRUE(audio().hasDevice()) << "the dummy driver opens as a device";
    // Five seconds of sound outlast the test, so `once` cannot end by itself and be taken for a
    // stopped effect.
    const unsigned loop = engine.playEffect("long.wav", true);
    const unsigned once = engine.playEffect("long.wav");
    EXPECT_NE(loop, once);
    EXPECT_TRUE(audio().isEffectPlaying(loop));
    EXPECT_TRUE(audio().isEffectPlaying(once));
    EXPECT_EQ(audio().cachedEffects(), 1u);  // one file, loaded once
    engine.stopEffect(loop);
    EXPECT_FALSE(audio().isEffectPlaying(loop));
    EXPECT_TRUE(audio().isEffectPlaying(once));
    engine.stopEffect(loop);  // again: nothing left to stop
    engine.stopEffect(9999);  // never played
    EXPECT_TRUE(audio().isEffectPlaying(once));
}

TEST_F(SdlAudioTest, AShortEffectEndsByItselfAndItsStaleHandleStopsNothing) {
    ASSERT_TRUE(audio().hasDevice());
    const unsigned blip = engine.playEffect("blip.wav");
    // The blip lasts a twentieth of a second, but the mixer ends it on its own thread, so the test
    // polls instead of sleeping for a fixed time.
    EXPECT_TRUE(eventually([&] { return !audio().isEffectPlaying(blip); }));
    const unsigned later = engine.playEffect("long.wav", true);  // may take the blip's channel
    // The handle belongs to a sound that has ended. If it were still tied to its old channel, this
    // would silence `later`.
    engine.stopEffect(blip);
    EXPECT_TRUE(audio().isEffectPlaying(later));
}

TEST_F(SdlAudioTest, ALoopingEffectKeepsPlayingPastItsLength) {
    ASSERT_TRUE(audio().hasDevice());
    const unsigned blip = engine.playEffect("blip.wav", true);
    std::this_thread::sleep_for(200ms);  // four times the sound's length
    EXPECT_TRUE(audio().isEffectPlaying(blip));
}

TEST_F(SdlAudioTest, EffectsVolumeIsRecordedAsGivenAndPlayedClamped) {
    ASSERT_TRUE(audio().hasDevice());
    const unsigned full = engine.playEffect("long.wav", true);
    const unsigned half = engine.playEffect("long.wav", true, 1.0f, 0.0f, 0.5f);
    // SDL_mixer's volumes run from 0 to 128, so a gain of 0.5 gives 64.
    EXPECT_EQ(audio().effectMixerVolume(full), 128);
    EXPECT_EQ(audio().effectMixerVolume(half), 64);

    struct Case {
        float given, played;
        int fullVolume, halfVolume;
    } cases[] = {{1.7f, 1.0f, 128, 64}, {0.5f, 0.5f, 64, 32}, {-0.3f, 0.0f, 0, 0}};
    // Each volume multiplies the effect's own gain after clamping: 1.7 plays as 1.0 and gives 128
    // and 64, while 0.5 gives 64 for the full effect and 0.5 x 0.5 x 128 = 32 for the half one.
    // The record still holds 1.7.
    for (const Case& c : cases) {
        rec.records.clear();
        engine.setEffectsVolume(c.given);
        ASSERT_EQ(rec.records.size(), 1u);
        EXPECT_EQ(rec.records[0].kind, "sound");
        // The record holds a double; it is narrowed back to float to be compared with the float
        // that was given.
        EXPECT_FLOAT_EQ(float(std::get<double>(*rec.records[0].find("volume"))), c.given);
        EXPECT_FLOAT_EQ(engine.effectsVolume(), c.played);
        EXPECT_EQ(audio().effectMixerVolume(full), c.fullVolume) << c.given;  // playing effects follow
        EXPECT_EQ(audio().effectMixerVolume(half), c.halfVolume) << c.given;
    }
    // The last case left the volume at -0.3, clamped to 0, so the new effect starts silent but
    // does play.
    const unsigned fresh = engine.playEffect("long.wav", true);  // new effects start at the volume too
    EXPECT_EQ(audio().effectMixerVolume(fresh), 0);
}

TEST_F(SdlAudioTest, PanningAnEffectStillPlaysIt) {
    ASSERT_TRUE(audio().hasDevice());
    // Both ends of the range, a value in between and the centre; the earlier effects keep playing
    // while the next one starts.
    for (float pan : {-1.0f, -0.4f, 0.0f, 1.0f}) {
        const unsigned h = engine.playEffect("long.wav", false, 1.0f, pan, 1.0f);
        EXPECT_TRUE(audio().isEffectPlaying(h)) << pan;
    }
}

// Delivered sounds usually start with an ID3 tag (title, artist, padding) before the first MPEG frame; the
// pack's generated ones do not. The tagged copy of a pack sound is accepted and plays as an effect and as
// music; a tag whose size leads past the first frame is refused as not an MP3.
TEST_F(SdlAudioTest, AnMp3StartingWithAnId3TagPlaysLikeOneWithout) {
    ASSERT_TRUE(audio().hasDevice());
    std::vector<char> plain;
    {
        std::ifstream in(std::filesystem::path(BELLADORA_DEFAULT_ASSETS) / "Button.mp3", std::ios::binary);
        plain.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // An assertion that stops the test, because the next line reads the first byte.
    ASSERT_GT(plain.size(), 2u);
    // An MPEG frame begins with eleven set bits, so its first byte is 0xff. The cast is needed
    // where char is signed.
    ASSERT_EQ(uint8_t(plain[0]), 0xffu) << "the pack's sound starts with a frame";

    // ID3v2.3: "ID3", version 3.0, no flags, the body's size in four 7-bit bytes; then a title frame and
    // padding, 1500 bytes in all, so the size needs more than one of its bytes.
    auto tagged = [&](uint32_t claimedSize) {
        std::string tag = "ID3";
        // A braced list keeps the zero bytes; a string literal would end at the first one.
        tag += {'\x03', '\x00', '\x00'};
        // Seven bits to a byte: 1500 is 11 x 128 + 92, written as 0, 0, 11, 92.
        for (int shift : {21, 14, 7, 0}) tag += char((claimedSize >> shift) & 0x7f);
        // The leading zero byte is the text encoding (Latin-1), which counts towards the frame's
        // size: 7 bytes with the six letters.
        const std::string title = std::string(1, '\0') + "Button";
        tag += "TIT2";
        // Unlike the tag's size, a version 2.3 frame's size uses all eight bits of each byte.
        for (int shift : {24, 16, 8, 0}) tag += char((title.size() >> shift) & 0xff);
        tag += {'\0', '\0'};
        tag += title;
        // The claimed size leaves out the 10-byte header, so the tag fills 1,510 bytes and the
        // first MPEG frame starts right after it.
        tag.resize(10 + 1500, '\0');
        tag.append(plain.begin(), plain.end());
        return tag;
    };
    std::ofstream(dir / "tagged.mp3", std::ios::binary) << tagged(1500);
    // This claim ends at byte 1,410, in the padding and 100 bytes short of the first frame, so no
    // frame is found where the tag says the sound begins.
    std::ofstream(dir / "wrong-size.mp3", std::ios::binary) << tagged(1400);

    struct Case {
        const char* file;
        bool accepted;
    } const cases[] = {{"tagged.mp3", true}, {"wrong-size.mp3", false}};
    for (const Case& c : cases) {
        std::string why;
        EXPECT_EQ(engine::checkSoundFile((dir / c.file).string(), engine::kMaxEffectFileBytes, false, why),
                  c.accepted)
            << c.file << ": " << why;
    }

    rec.records.clear();
    const unsigned effect = engine.playEffect("tagged.mp3");
    EXPECT_TRUE(audio().isEffectPlaying(effect));
    engine.playBackgroundMusic("tagged.mp3", true);
    EXPECT_TRUE(audio().isMusicPlaying());
    // The message is built only when the check fails, so the first error is read only when there
    // is one.
    EXPECT_TRUE(rec.logs("error").empty()) << rec.logs("error")[0];
}

TEST_F(SdlAudioTest, AMissingOrBrokenSoundIsReportedOnceByNameAndStaysSilent) {
    ASSERT_TRUE(audio().hasDevice());
    // One file does not exist, the other has the letters of a tag but no sound. Each is asked for
    // twice and must log a single error, so the failure has to be remembered by name.
    for (const char* file : {"absent.mp3", "broken.mp3"}) {
        SCOPED_TRACE(file);
        rec.records.clear();
        const unsigned first = engine.playEffect(file);
        const unsigned second = engine.playEffect(file, true);
        EXPECT_FALSE(audio().isEffectPlaying(first));
        EXPECT_FALSE(audio().isEffectPlaying(second));
        const auto errors = rec.logs("error");
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(file), std::string::npos) << errors[0];
    }
    // Music gets the same check under a name not used above, so an error already reported for an
    // effect cannot stand in for this one.
    rec.records.clear();
    engine.playBackgroundMusic("absent-music.mp3", true);
    engine.playBackgroundMusic("absent-music.mp3", true);
    EXPECT_FALSE(audio().isMusicPlaying());
    ASSERT_EQ(rec.logs("error").size(), 1u);
    EXPECT_NE(rec.logs("error")[0].find("absent-music.mp3"), std::string::npos);
}

TEST_F(SdlAudioTest, MusicResumesWhereItWasPaused) {
    ASSERT_TRUE(audio().hasDevice());
    // The waits below add up to 0.6 s of a 5 s sound, so the loop does not wrap and positions can
    // be compared directly.
    engine.playBackgroundMusic("long.wav", true);
    EXPECT_TRUE(audio().isMusicPlaying());
    std::this_thread::sleep_for(300ms);
    engine.pauseBackgroundMusic();
    EXPECT_TRUE(audio().isMusicPaused());
    const double paused = audio().musicPosition();
    // A negative position means that it is unknown. The comparisons below would then fail for no
    // good reason, so the test is skipped.
    if (paused < 0) GTEST_SKIP() << "this mixer cannot tell the music position";
    EXPECT_GT(paused, 0.1);
    std::this_thread::sleep_for(200ms);
    EXPECT_NEAR(audio().musicPosition(), paused, 0.05);  // a pause holds the place
    engine.resumeBackgroundMusic();
    EXPECT_FALSE(audio().isMusicPaused());
    std::this_thread::sleep_for(100ms);
    EXPECT_GE(audio().musicPosition(), paused);  // continues: a restart would be back near 0
    engine.resumeBackgroundMusic();              // resuming music that plays changes nothing
    EXPECT_GE(audio().musicPosition(), paused);
    engine.stopBackgroundMusic();
    EXPECT_FALSE(audio().isMusicPlaying());
    engine.resumeBackgroundMusic();  // nothing to resume after a stop
    EXPECT_FALSE(audio().isMusicPlaying());
}

TEST(SdlAudioWithoutDevice, RunsSilentlyAndSaysSoOnce) {
    KeepingRecorder rec;
    engine::setRecorder(&rec);
    const char* previous = std::getenv("SDL_AUDIODRIVER");
    // Copied, since the pointer from getenv may no longer be valid once setenv changes the
    // variable.
    const std::string saved = previous ? previous : "";
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    {
        engine::sdl::SdlAudio silent;
        // The backend has already tried the unknown driver in its constructor, so the old value is
        // put back at once and later tests find their own setting.
        if (previous)
            ::setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
        else
            ::unsetenv("SDL_AUDIODRIVER");
        EXPECT_FALSE(silent.hasDevice());
        // Declared after `silent`, so it is destroyed first and does not outlive the backend it
        // points to.
        engine::AudioEngine engine;
        engine.setBackend(&silent);
        engine.playBackgroundMusic("any.mp3", true);
        engine.pauseBackgroundMusic();
        engine.resumeBackgroundMusic();
        const unsigned h = engine.playEffect("missing.mp3", true);
        engine.setEffectsVolume(0.5f);
        engine.stopEffect(h);
        engine.stopBackgroundMusic();
        EXPECT_FALSE(silent.isEffectPlaying(h));
        EXPECT_FALSE(silent.isMusicPlaying());
        EXPECT_TRUE(rec.logs("error").empty());  // silence is not an error, and no file is touched
        // The whole run of calls above may add no second warning: the lack of a device is reported
        // once, not at each sound.
        const auto warnings = rec.logs("warn");
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_EQ(warnings[0], "no audio device: running silently");
    }
    // `rec` lives on this function's stack, so it must be taken out before the function returns.
    engine::setRecorder(nullptr);
}
