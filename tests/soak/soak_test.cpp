// Long runs in one process: a stage restarted through its chrome again and again, and the application sent
// to the background and back; the heap must not grow beyond what the game keeps on purpose.
#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "engine/director.h"
#include "engine/recorder.h"
#include "game/app/process_state.h"
#include "game/common/look_registry.h"
#include "hosts/sim/simulator.h"
#include "platform/ads.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

// Cycles of each run; CI keeps the default, the long run sets BELLADORA_SOAK_COUNT=10000.
int soakCount() {
    const char* text = std::getenv("BELLADORA_SOAK_COUNT");
    const int n = text ? std::atoi(text) : 300;
    return n > 100 ? n : 101;  // the first hundred are the baseline
}

size_t heapInUse() { return mallinfo2().uordblks; }

// The most a restart may leave behind: the interstitial its screen created, with the ad service's record
// of it, for a game that leaves replaced interstitials to the service rather than freeing them. Measured
// here, so the allowance follows the ad stand-in rather than a number copied from one run.
size_t bytesPerKeptInterstitial() {
    constexpr int kSample = 200;
    std::vector<platform::ads::InterstitialAd*> sample;
    sample.reserve(kSample);
    const size_t before = heapInUse();
    for (int i = 0; i < kSample; ++i) {
        sample.push_back(new platform::ads::InterstitialAd());
        sample.back()->initialize(nullptr, "unit");
    }
    const size_t after = heapInUse();
    for (auto* ad : sample) delete ad;
    return after > before ? (after - before + kSample - 1) / kSample : 0;
}

// Containers that hold one entry per kept object double when full; spread over the entries, that is at
// most a few pointers each.
constexpr size_t kContainerGrowthPerObject = 64;
// Allocator noise of one measurement (free lists, a trace line in flight, a vector that happens to grow).
constexpr size_t kFixedSlack = 64 * 1024;

class Soak : public ::testing::Test {
protected:
    void SetUp() override {
        game::resetProcessState();
        sim = std::make_unique<sim::Simulator>();
        sim->setKeepTrace(false);
        sim->setRecordObserver([this](const engine::Record& r) {
            if (r.kind == "screen") {
                if (auto* c = r.find("class"); c && std::get<std::string>(*c) == "SpaScene") ++spaScreens;
            }
            if (r.kind == "log") {
                if (auto* p = r.find("priority"); p && std::get<std::string>(*p) == "error") ++errors;
            }
        });
    }
    void TearDown() override {
        sim->setRecordObserver(nullptr);
        sim.reset();
    }

    void reachSpaAsAPlayer() {
        sim->wait(2);
        sim->tap(382.0029f, 209.4969f);
        sim->wait(3.2);
        sim->tap(190, 680);
        sim->wait(1.5);
        ASSERT_EQ(sim->screenClass(), "SpaScene");
    }

    // Settings item, then restart once the panel stands open, then the fade to the new copy.
    void restartThroughTheChrome() {
        sim->tap(74, 812);
        sim->wait(0.6);
        sim->tap(74, 452);
        sim->wait(0.6);
    }

    void report(const char* what, int cycles, size_t after100, size_t atEnd) {
        const double perCycle = (double(atEnd) - double(after100)) / double(cycles - 100);
        std::cout << "[ soak     ] " << what << ": " << cycles << " cycles, heap after 100 " << after100
                  << " B, at the end " << atEnd << " B, " << perCycle << " B per cycle after the first 100\n";
        RecordProperty(std::string(what) + "_bytes_per_cycle", std::to_string(perCycle));
    }

    std::unique_ptr<sim::Simulator> sim;
    int spaScreens = 0;
    int errors = 0;
};

TEST_F(Soak, RestartingTheSpaKeepsNoMoreThanAnInterstitialEach) {
    const int n = soakCount();
    reachSpaAsAPlayer();
    ASSERT_EQ(spaScreens, 1);
    size_t after100 = 0;
    for (int i = 1; i <= n; ++i) {
        restartThroughTheChrome();
        if (i == 100) after100 = heapInUse();
    }
    const size_t atEnd = heapInUse();
    EXPECT_EQ(spaScreens, n + 1) << "every restart builds a new spa screen";
    EXPECT_EQ(sim->screenClass(), "SpaScene");
    EXPECT_EQ(errors, 0);
    report("spa restarts", n, after100, atEnd);

    if (kAddressSanitizer) {
        std::cout << "[ soak     ] heap not compared: AddressSanitizer keeps its own heap\n";
        return;
    }
    const size_t perRestart = bytesPerKeptInterstitial() + kContainerGrowthPerObject;
    std::cout << "[ soak     ] allowance per restart " << perRestart
              << " B (at most one kept interstitial)\n";
    EXPECT_LE(atEnd, after100 + perRestart * size_t(n - 100) + kFixedSlack)
        << "the heap grew by " << (double(atEnd) - double(after100)) / (n - 100) << " B per restart";
}

TEST_F(Soak, BackgroundAndForegroundCyclesKeepNothing) {
    const int n = soakCount();
    reachSpaAsAPlayer();
    size_t after100 = 0;
    for (int i = 1; i <= n; ++i) {
        sim->background();
        sim->frames(3);
        sim->foreground();
        sim->frames(3);
        if (i == 100) after100 = heapInUse();
    }
    const size_t atEnd = heapInUse();
    EXPECT_EQ(sim->screenClass(), "SpaScene");
    EXPECT_EQ(spaScreens, 1);
    EXPECT_TRUE(engine::Director::get().isAnimating());
    report("background/foreground", n, after100, atEnd);

    if (kAddressSanitizer) {
        std::cout << "[ soak     ] heap not compared: AddressSanitizer keeps its own heap\n";
        return;
    }
    EXPECT_LE(atEnd, after100 + kFixedSlack)
        << "the heap grew by " << (double(atEnd) - double(after100)) / (n - 100) << " B per cycle";
}

}  // namespace
