// One broken image, particle file or sound among the files of home, stage selection and the spa: the
// game plays on with a placeholder, an effect that emits nothing or silence, and names the file once.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "engine/backends/sdl/sdl_audio.h"
#include "engine/director.h"
#include "engine/particles.h"
#include "engine/sprite.h"
#include "engine/texture.h"
#include "faults_support.h"
#include "game/app/process_state.h"
#include "game/common/look_registry.h"
#include "hosts/sim/simulator.h"

namespace {

using namespace faults;

enum class Kind { Image, Effect, Sound };

struct FileCase {
    const char* file;
    Kind kind;
};

// Files the player meets on the way: the home screen's button and stars, the stage selection's sound,
// the spa's chrome, shower spray and settings sound.
const FileCase kFiles[] = {
    {"mainscreen_play_btn.png", Kind::Image},
    {"setting.png", Kind::Image},
    {"Back_Stars.plist", Kind::Effect},
    {"water_Shower.plist", Kind::Effect},
    {"Button.mp3", Kind::Sound},
    {"Tap_Sound.mp3", Kind::Sound},
};

using Param = std::tuple<FileCase, Damage>;

// Every file with every damage. A sound whose frames are damaged after a sound first header still
// decodes (to noise), as any player would have it, so that damage is only tried on images.
std::vector<Param> cases() {
    std::vector<Param> out;
    for (const FileCase& fc : kFiles)
        for (Damage d : {Damage::Intact, Damage::Missing, Damage::Empty, Damage::Truncated, Damage::Garbage,
                         Damage::DamagedData, Damage::Directory})
            if (d != Damage::DamagedData || fc.kind == Kind::Image) out.emplace_back(fc, d);
    return out;
}

class BrokenFile : public ::testing::TestWithParam<Param> {
protected:
    static void SetUpTestSuite() { ::setenv("SDL_AUDIODRIVER", "dummy", 0); }

    void SetUp() override {
        game::resetProcessState();
        const auto& [fc, damage] = GetParam();
        dir = scratch("pack");
        sim::SimOptions options;
        options.assets = packWith(dir, fc.file, damage).string();
        options.particles = true;  // as in the player, so a broken effect shows that it emits nothing
        sim = std::make_unique<sim::Simulator>(options);
        // Sounds are only opened by a real audio backend; the simulator's own plays nothing.
        audio = std::make_unique<engine::sdl::SdlAudio>();
        engine::Director::get().audio().setBackend(audio.get());
    }

    void TearDown() override {
        engine::Director::get().audio().setBackend(nullptr);
        sim.reset();
        audio.reset();
        fs::remove_all(dir);
    }

    bool broken() const { return std::get<1>(GetParam()) != Damage::Intact; }
    const FileCase& fileCase() const { return std::get<0>(GetParam()); }

    // What the player sees of the file on the running screen: every sprite or effect made from it.
    void checkScreen(const char* where) {
        SCOPED_TRACE(where);
        const std::string file = fileCase().file;
        forEachNode(sim->screen(), [&](const engine::Node& n) {
            if (auto* s = dynamic_cast<const engine::Sprite*>(&n); s && s->imageFile() == file) {
                ++nodesSeen;
                ASSERT_NE(s->texture(), nullptr);
                EXPECT_EQ(s->texture()->placeholder, broken()) << n.name();
                if (broken()) {
                    EXPECT_EQ(s->contentSize().width, engine::kPlaceholderSize) << n.name();
                    EXPECT_EQ(s->contentSize().height, engine::kPlaceholderSize) << n.name();
                }
            }
            if (auto* p = dynamic_cast<const engine::ParticleSystem*>(&n); p && p->file() == file) {
                ++nodesSeen;
                EXPECT_EQ(p->loaded(), !broken()) << n.name();
                EXPECT_EQ(p->particles().empty(), broken()) << n.name();
            }
        });
    }

    fs::path dir;
    std::unique_ptr<sim::Simulator> sim;
    std::unique_ptr<engine::sdl::SdlAudio> audio;
    int nodesSeen = 0;
};

TEST_P(BrokenFile, TheGamePlaysOnAndNamesTheFileOnce) {
    const FileCase& fc = fileCase();
    ASSERT_TRUE(audio->hasDevice()) << "SDL's dummy audio driver opens as a device";

    sim->wait(2);
    ASSERT_EQ(sim->screenClass(), "HelloWorld");
    checkScreen("home");
    sim->tap(382.0029f, 209.4969f);  // the play button, placeholder or not
    sim->wait(3.2);
    ASSERT_EQ(sim->screenClass(), "Level_Screen");
    checkScreen("stage selection");
    sim->tap(190, 680);  // the spa section, with the button sound
    sim->wait(1.5);
    ASSERT_EQ(sim->screenClass(), "SpaScene");
    checkScreen("spa");
    sim->tap(74, 812);  // the settings item, with the spa's tap sound
    sim->wait(1);
    bool panelOpen = false;
    for (auto& [key, value] : sim->state())
        if (key == "panelClosed") panelOpen = !std::get<bool>(value);
    EXPECT_TRUE(panelOpen) << "the settings item did not open the panel";

    const auto records = parseLines(sim->traceLines());
    if (fc.kind != Kind::Sound) {
        EXPECT_GT(nodesSeen, 0) << "no node shows " << fc.file;
    } else {
        // The game asked for the sound as always; a broken one plays nothing.
        int asked = 0;
        for (auto& r : records) {
            if (r.value("kind", "") != "sound" || r.value("file", "") != fc.file) continue;
            ++asked;
            if (broken()) {
                EXPECT_FALSE(audio->isEffectPlaying(unsigned(r.value("handle", 0))));
            }
        }
        EXPECT_EQ(asked, 1);
    }

    const size_t named = errorsNaming(records, fc.file);
    if (!broken()) {
        EXPECT_EQ(named, 0u);
    } else if (fc.kind == Kind::Effect) {
        // An effect is created on every screen that shows it; that it is then named again is a known
        // fault of its own (AMissingParticleFileIsLoggedOncePerProcess).
        EXPECT_GE(named, 1u);
    } else {
        EXPECT_EQ(named, 1u);
    }
    // Only the broken file is reported.
    for (auto& r : records) {
        if (isErrorLog(r)) {
            EXPECT_EQ(errorsNaming({r}, fc.file), 1u) << r.dump();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(HomeToSpa, BrokenFile, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Param>& info) {
                             std::string n = std::string(std::get<0>(info.param).file) + "_" +
                                             damageName(std::get<1>(info.param));
                             for (char& c : n)
                                 if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                             return n;
                         });

}  // namespace
