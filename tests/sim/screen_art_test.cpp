// The placeholder art as the player sees it: the first frame of every screen, drawn by the simulator's
// screenshot while the demo playthrough runs, keeps the banner's strip free of titles, and the final
// showcase's squeezed icons come out round.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "game/app/process_state.h"
#include "hosts/sim/simulator.h"
#include "sim_support.h"

namespace {

namespace fs = std::filesystem;

// The banner stand-in is 320 x 50 of a 360 x 640 phone, centred at the top: in the 768 x 1024 picture the
// simulator draws, columns 43 to 725 of rows 0 to 79. The home screen shows it, and it stays over every
// later screen.
constexpr int kBandLeft = 43, kBandRight = 725, kBandRows = 80;

struct Rgb {
    int r = 0, g = 0, b = 0;
};

int difference(Rgb a, Rgb b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

struct Picture {
    int width = 0, height = 0;
    std::vector<Rgb> pixels;
    Rgb at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

Picture load(const fs::path& file) {
    Picture p;
    SDL_Surface* raw = IMG_Load(file.c_str());
    EXPECT_NE(raw, nullptr) << file << ": " << IMG_GetError();
    if (!raw) return p;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    if (!s) return p;
    p.width = s->w;
    p.height = s->h;
    for (int y = 0; y < s->h; ++y) {
        const auto* row = static_cast<const uint8_t*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < s->w; ++x) p.pixels.push_back({row[x * 4], row[x * 4 + 1], row[x * 4 + 2]});
    }
    SDL_FreeSurface(s);
    return p;
}

// The typical colour of a run of pixels: the per-channel median.
Rgb median(std::vector<Rgb> run) {
    auto channel = [&](int Rgb::*c) {
        std::vector<int> v;
        for (const Rgb& p : run) v.push_back(p.*c);
        std::nth_element(v.begin(), v.begin() + long(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    return {channel(&Rgb::r), channel(&Rgb::g), channel(&Rgb::b)};
}

// Pixels of a box that stand out from the box's typical colour by more than `threshold` in some channel:
// letters, outlines, lamps, against a background that only shades gently.
int standOut(const Picture& p, int left, int top, int right, int bottom, int threshold, bool perRow) {
    int count = 0;
    std::vector<Rgb> all;
    if (!perRow)
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) all.push_back(p.at(x, y));
    const Rgb boxTypical = perRow ? Rgb{} : median(all);
    for (int y = top; y < bottom; ++y) {
        Rgb typical = boxTypical;
        if (perRow) {
            std::vector<Rgb> row;
            for (int x = left; x < right; ++x) row.push_back(p.at(x, y));
            typical = median(row);
        }
        for (int x = left; x < right; ++x) count += difference(p.at(x, y), typical) > threshold;
    }
    return count;
}

// What the playthrough saw: the first frame of each screen and the visible size of the showcase's icons,
// or what went wrong on the way.
struct FirstFramePictures {
    fs::path dir;
    std::map<std::string, Picture> shots;
    std::map<std::string, std::array<int, 2>> iconBoxes;  // visible width, height
    std::string problem;
};

// Plays the demo playthrough as its script says, one frame at a time, and takes a screenshot on the first
// frame on which each screen is the running one (after its fade-in, before anything has moved much).
class Playthrough {
public:
    explicit Playthrough(FirstFramePictures& out) : out_(out) {}

    void run() {
        std::vector<sim::ScriptCommand> script;
        std::string error;
        const fs::path demo = fs::path(BELLADORA_SOURCE_DIR) / "tools/demo/demo.script";
        if (!sim::parseScript(simtest::readFile(demo), script, error))
            return fail(demo.string() + ": " + error);
        game::resetProcessState();
        sim::Simulator sim;
        sim.setKeepTrace(false);
        sim_ = &sim;
        for (const sim::ScriptCommand& c : script) {
            if (!out_.problem.empty()) break;
            play(c);
        }
        sim_ = nullptr;
    }

private:
    void fail(const std::string& what) {
        if (out_.problem.empty()) out_.problem = what;
    }

    bool shoot(const fs::path& file) {
        std::string error;
        if (!sim_->screenshot(file.string(), error)) fail("screenshot " + file.string() + ": " + error);
        return out_.problem.empty();
    }

    void frame() {
        sim_->frames(1);
        const std::string cls = sim_->screenClass();
        if (out_.shots.count(cls)) return;
        const fs::path file = out_.dir / (cls + ".png");
        if (!shoot(file)) return;
        out_.shots[cls] = load(file);
        if (cls == "Final") measureFinalIcons();
    }

    // Waits, taps and drags run frame by frame so no screen's first frame goes by unseen; the demo's own
    // screenshots are left out (they would rewrite the gallery).
    void play(const sim::ScriptCommand& c) {
        using K = sim::ScriptCommand::Kind;
        switch (c.kind) {
            case K::Wait:
                for (long i = std::lround(c.num[0] * 60); i > 0; --i) frame();
                break;
            case K::Frames:
                for (long i = std::lround(c.num[0]); i > 0; --i) frame();
                break;
            case K::Tap:
                sim_->down(float(c.num[0]), float(c.num[1]));
                frame();
                sim_->up(float(c.num[0]), float(c.num[1]));
                frame();
                break;
            case K::Drag: {
                const int n = int(c.num[4]);
                sim_->down(float(c.num[0]), float(c.num[1]));
                for (int i = 1; i <= n; ++i) {
                    const double t = double(i) / n;
                    sim_->move(float(c.num[0] + (c.num[2] - c.num[0]) * t),
                               float(c.num[1] + (c.num[3] - c.num[1]) * t));
                    frame();
                }
                sim_->up(float(c.num[2]), float(c.num[3]));
                frame();
                break;
            }
            case K::Screenshot:
            case K::Dump:
                break;
            default: {
                std::string error;
                if (sim_->runCommand(c, error) != 0) fail("line " + std::to_string(c.line) + ": " + error);
            }
        }
    }

    // The part of the picture an icon changes: the frame drawn with the icon and without it.
    void measureFinalIcons() {
        const fs::path with = out_.dir / "final-with-icons.png";
        if (!shoot(with)) return;
        const Picture shown = load(with);
        for (const char* name : {"homeButton", "replayButton"}) {
            engine::Node* icon = sim_->node(name);
            if (!icon) return fail(std::string("the final showcase has no ") + name);
            icon->setVisible(false);
            const fs::path without = out_.dir / (std::string(name) + "-hidden.png");
            const bool shot = shoot(without);
            icon->setVisible(true);
            if (!shot) return;
            const Picture hidden = load(without);
            if (hidden.pixels.size() != shown.pixels.size()) return fail("screenshots of different sizes");
            int left = shown.width, right = -1, top = shown.height, bottom = -1;
            for (int y = 0; y < shown.height; ++y)
                for (int x = 0; x < shown.width; ++x)
                    if (difference(shown.at(x, y), hidden.at(x, y)) > 24) {
                        left = std::min(left, x), right = std::max(right, x);
                        top = std::min(top, y), bottom = std::max(bottom, y);
                    }
            out_.iconBoxes[name] = {right - left + 1, bottom - top + 1};
        }
    }

    FirstFramePictures& out_;
    sim::Simulator* sim_ = nullptr;
};

// Played once per test process (each process its own folder, as the suite runs tests side by side);
// every test of this file looks at the same pictures.
const FirstFramePictures& firstFrames() {
    static const FirstFramePictures frames = [] {
        FirstFramePictures f;
        f.dir = simtest::scratchDir("first_frames_" + std::to_string(::getpid()));
        Playthrough(f).run();
        return f;
    }();
    return frames;
}

// The pictures stay behind only when a test failed, for a look at what it saw.
class RemovePicturesAfterSuccess : public ::testing::Environment {
public:
    void TearDown() override {
        const auto dir = std::filesystem::path(testing::TempDir()) /
                         ("belladora_sim_first_frames_" + std::to_string(::getpid()));
        std::error_code ec;
        if (::testing::UnitTest::GetInstance()->Passed()) std::filesystem::remove_all(dir, ec);
    }
};
[[maybe_unused]] const auto* const kCleanUp =
    ::testing::AddGlobalTestEnvironment(new RemovePicturesAfterSuccess);

const char* const kScreens[] = {"HelloWorld",  "Level_Screen", "SpaScene",
                                "MakeUpScene", "DressUpScene", "Final"};

TEST(FirstFrames, EveryScreenIsSeen) {
    const FirstFramePictures& f = firstFrames();
    ASSERT_EQ(f.problem, "");
    for (const char* cls : kScreens) {
        ASSERT_TRUE(f.shots.count(cls)) << cls << " never became the running screen";
        EXPECT_EQ(f.shots.at(cls).width, 768) << cls;
        EXPECT_EQ(f.shots.at(cls).height, 1024) << cls;
    }
}

// Under the banner only plain background may show: gradients shade along the rows, tiles and faint stars
// differ a little; a title's letters, a lamp or a rail stand out from their row.
TEST(FirstFrames, BannerBandHoldsNoTitle) {
    const FirstFramePictures& f = firstFrames();
    ASSERT_EQ(f.problem, "");
    for (const char* cls : kScreens) {
        ASSERT_TRUE(f.shots.count(cls)) << cls;
        const Picture& p = f.shots.at(cls);
        EXPECT_EQ(standOut(p, kBandLeft, 0, kBandRight + 1, kBandRows, 60, true), 0)
            << cls << ": something stands out under the banner (" << (f.dir / (std::string(cls) + ".png"))
            << ")";
    }
}

// The titles did not simply go: each still stands out just below the band (or, on the final showcase,
// on the stage floor).
TEST(FirstFrames, TitlesStandBelowTheBand) {
    const FirstFramePictures& f = firstFrames();
    ASSERT_EQ(f.problem, "");
    struct Title {
        const char* cls;
        int left, top, right, bottom;
    };
    for (Title t : {Title{"HelloWorld", 90, 130, 680, 250}, Title{"Level_Screen", 130, 85, 640, 150},
                    Title{"SpaScene", 590, 90, 715, 150}, Title{"DressUpScene", 30, 930, 240, 990},
                    Title{"Final", 220, 945, 550, 1010}}) {
        ASSERT_TRUE(f.shots.count(t.cls)) << t.cls;
        EXPECT_GT(standOut(f.shots.at(t.cls), t.left, t.top, t.right, t.bottom, 50, false), 300) << t.cls;
    }
}

// The showcase shows its icons 0.7 times as wide as their pictures; drawn for it, they look round there.
TEST(FirstFrames, FinalIconsAreAboutAsWideAsHigh) {
    const FirstFramePictures& f = firstFrames();
    ASSERT_EQ(f.problem, "");
    ASSERT_EQ(f.iconBoxes.size(), 2u);
    for (const auto& [name, box] : f.iconBoxes) {
        EXPECT_GT(box[1], 40) << name << " is barely visible";
        const double ratio = double(box[0]) / box[1];
        EXPECT_NEAR(ratio, 1.0, 0.08) << name << " shows " << box[0] << " x " << box[1] << " pixels";
    }
}

}  // namespace
