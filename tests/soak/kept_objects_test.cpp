// What the objects the game keeps on purpose cost once there are many: finished clean-stars effects on the
// spa, eye sparkles on the makeup, banners of home visits. Prints frame time and heap; asserts no speed.
#include <gtest/gtest.h>
#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "engine/director.h"
#include "engine/draw_list.h"
#include "engine/particles.h"
#include "game/app/process_state.h"
#include "game/common/look_registry.h"
#include "game/screens/MakeUpScene.h"
#include "game/screens/SpaScene.h"
#include "game/screens/scenes.h"
#include "hosts/sim/simulator.h"
#include "platform/ads.h"

namespace {

size_t heapInUse() { return mallinfo2().uordblks; }

struct FrameCost {
    double stepMicros = 0;  // one frame of the game (updates, timers, actions, emitters)
    double drawMicros = 0;  // building the frame's draw list, as the player does after each step
};

// Average over `frames` frames of the running screen.
FrameCost measureFrames(sim::Simulator& s, int frames) {
    using Clock = std::chrono::steady_clock;
    FrameCost cost;
    engine::DrawList list;
    double step = 0, draw = 0;
    for (int i = 0; i < frames; ++i) {
        const auto a = Clock::now();
        s.frames(1);
        const auto b = Clock::now();
        list = engine::DrawList{};
        engine::Director::get().buildDrawList(list);
        const auto c = Clock::now();
        step += std::chrono::duration<double, std::micro>(b - a).count();
        draw += std::chrono::duration<double, std::micro>(c - b).count();
    }
    cost.stepMicros = step / frames;
    cost.drawMicros = draw / frames;
    return cost;
}

size_t effectsUnder(const engine::Node* layer, const std::string& file) {
    size_t n = 0;
    for (auto& child : layer->children())
        if (auto* p = dynamic_cast<const engine::ParticleSystem*>(child.get()); p && p->file() == file) ++n;
    return n;
}

void print(const std::string& what, size_t count, const FrameCost& before, const FrameCost& emitting,
           const FrameCost& finished, size_t heapBefore, size_t heapAfter) {
    char line[512];
    std::snprintf(
        line, sizeof line,
        "[ kept     ] %s: %zu added; frame %.1f us (+draw list %.1f us) before, %.1f us (+%.1f) while they "
        "emit, %.1f us (+%.1f) once finished; heap %+.0f B, %.0f B each\n",
        what.c_str(), count, before.stepMicros, before.drawMicros, emitting.stepMicros, emitting.drawMicros,
        finished.stepMicros, finished.drawMicros, double(heapAfter) - double(heapBefore),
        (double(heapAfter) - double(heapBefore)) / double(count));
    std::cout << line;
    ::testing::Test::RecordProperty(what + "_frame_us_finished", std::to_string(finished.stepMicros));
    ::testing::Test::RecordProperty(what + "_bytes_each",
                                    std::to_string((double(heapAfter) - double(heapBefore)) / double(count)));
}

class KeptObjects : public ::testing::Test {
protected:
    KeptObjects() {
        game::resetProcessState();
        sim::SimOptions options;
        options.particles = true;  // the emitters run, as in the player
        sim = std::make_unique<sim::Simulator>(options);
        sim->setKeepTrace(false);
    }

    engine::Rect viewBox(const std::string& name) {
        engine::Node* n = sim->node(name);
        if (!n) return {};
        engine::Rect b = n->boundingBox();
        if (n->parent() && n->parent() != sim->screen())
            b = engine::transformRect(b, n->parent()->nodeToWorldTransform());
        return b;
    }
    // The centre of a node's box in the design frame.
    engine::Vec2 centre(const std::string& name) {
        const engine::Rect b = viewBox(name);
        return {(b.minX() + b.size.width / 2) * 768.0f / 480.0f,
                (b.minY() + b.size.height / 2) * 1024.0f / 320.0f};
    }
    int64_t stateInt(const std::string& key) {
        for (auto& [k, v] : sim->state())
            if (k == key) return std::get<int64_t>(v);
        ADD_FAILURE() << "no state " << key;
        return -1;
    }

    std::unique_ptr<sim::Simulator> sim;
};

// Each towel pass that dries a drop adds a clean-stars effect that stays after it has finished; the
// thousand here are added through the same member function the towel calls.
TEST_F(KeptObjects, AThousandCleanStarsEffectsOnTheSpa) {
    constexpr int kEffects = 1000;
    engine::Director::get().replaceScene(game::createSpaSceneScene());
    sim->frames(1);
    auto* spa = dynamic_cast<SpaScene*>(sim->screen());
    ASSERT_NE(spa, nullptr);
    sim->wait(1);
    const FrameCost before = measureFrames(*sim, 300);
    const size_t heapBefore = heapInUse();
    for (int i = 0; i < kEffects; ++i) spa->ParticalCleanStars();
    const FrameCost emitting = measureFrames(*sim, 6);
    sim->wait(2);  // 0.3 s of emission and 0.9 s of particle life: every effect has finished
    const FrameCost finished = measureFrames(*sim, 300);
    const size_t heapAfter = heapInUse();

    ASSERT_EQ(effectsUnder(sim->screen(), "Clean Stars.plist"), size_t(kEffects));
    // Only the newest is held by the member; the older ones are nameless, as the dump shows them.
    size_t finishedCount = 0, named = 0;
    const engine::Node* last = nullptr;
    for (auto& child : sim->screen()->children()) {
        auto* p = dynamic_cast<const engine::ParticleSystem*>(child.get());
        if (!p || p->file() != "Clean Stars.plist") continue;
        finishedCount += p->isFinished();
        named += !p->name().empty();
        last = p;
    }
    EXPECT_EQ(finishedCount, size_t(kEffects));
    EXPECT_EQ(named, 1u);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->name(), "cleanStars");
    print("spa clean stars", kEffects, before, emitting, finished, heapBefore, heapAfter);
}

// Every eye-lens choice adds a pair of sparkles and keeps the older pairs.
TEST_F(KeptObjects, FiveHundredEyeLensChoicesMakeAThousandSparkles) {
    constexpr int kChoices = 500;
    engine::Director::get().replaceScene(game::createMakeUpSceneScene());
    sim->frames(1);
    ASSERT_EQ(sim->screenClass(), "MakeUpScene");
    sim->wait(0.7);
    engine::Vec2 icon = centre("eyeIcon");
    sim->tap(icon.x, icon.y);
    sim->wait(0.7);
    for (int i = 0; i < 3 && stateInt("eyePage") < 1; ++i) {
        engine::Vec2 down = centre("pageDownArrow");
        sim->tap(down.x, down.y);
        sim->wait(0.7);
    }
    ASSERT_GE(stateInt("eyePage"), 1);
    // A thumbnail standing inside the view; thumbnails are chosen where a touch ends, so each touch begins
    // on the screen's top edge, above every control, and ends on the thumbnail.
    std::string thumb;
    for (int i = 1; i <= 9 && thumb.empty(); ++i) {
        const std::string name = "eyeThumbs[" + std::to_string(i) + "]";
        const engine::Rect b = viewBox(name);
        if (b.size.width > 0 && b.minX() >= 0 && b.maxX() <= 480 && b.minY() >= 0 && b.maxY() <= 320)
            thumb = name;
    }
    ASSERT_FALSE(thumb.empty()) << "no eye-lens thumbnail on screen";
    const engine::Vec2 on = centre(thumb);
    auto choose = [&] { sim->drag(384, 1020, on.x, on.y, 2); };

    choose();
    ASSERT_EQ(effectsUnder(sim->screen(), "star_earring.plist"), 2u)
        << "a choice of " << thumb << " made no sparkles";
    sim->wait(1);
    const FrameCost before = measureFrames(*sim, 300);
    const size_t heapBefore = heapInUse();
    for (int i = 1; i < kChoices; ++i) choose();
    const FrameCost emitting = measureFrames(*sim, 6);
    sim->wait(2);
    const FrameCost finished = measureFrames(*sim, 300);
    const size_t heapAfter = heapInUse();
    ASSERT_EQ(effectsUnder(sim->screen(), "star_earring.plist"), size_t(2 * kChoices));
    print("makeup eye sparkles", 2 * (kChoices - 1), before, emitting, finished, heapBefore, heapAfter);
}

// Every home screen creates a banner that outlives it (the ad global only follows the newest).
TEST_F(KeptObjects, AThousandHomeVisitsLeaveAThousandBanners) {
    constexpr int kVisits = 1000;
    auto visit = [&] {
        sim->wait(1.8);                  // the play button has slid in
        sim->tap(382.0029f, 209.4969f);  // fade to the stage selection
        sim->wait(0.6);
        sim->key("back");  // straight back to a new home screen
        sim->frames(1);
    };
    visit();
    ASSERT_EQ(sim->screenClass(), "HelloWorld");
    const FrameCost before = measureFrames(*sim, 300);
    const size_t heapBefore = heapInUse();
    for (int i = 0; i < kVisits; ++i) visit();
    ASSERT_EQ(sim->screenClass(), "HelloWorld");
    sim->wait(1);
    const FrameCost after = measureFrames(*sim, 300);
    const size_t heapAfter = heapInUse();
    const size_t banners = platform::ads::Service::get().shownBanners().size();
    EXPECT_GE(banners, size_t(kVisits));
    char line[256];
    std::snprintf(
        line, sizeof line,
        "[ kept     ] home banners: %d added (%zu shown now); home frame %.1f us (+draw list %.1f us) "
        "before, %.1f us (+%.1f) after; heap %+.0f B, %.0f B each\n",
        kVisits, banners, before.stepMicros, before.drawMicros, after.stepMicros, after.drawMicros,
        double(heapAfter) - double(heapBefore), (double(heapAfter) - double(heapBefore)) / kVisits);
    std::cout << line;
    RecordProperty("home_banners_bytes_each",
                   std::to_string((double(heapAfter) - double(heapBefore)) / kVisits));
}

}  // namespace
