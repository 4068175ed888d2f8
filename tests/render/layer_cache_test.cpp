// The painter's kept picture of a frame's still bottom quads: the same pixels as drawing every quad.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>

#include "engine/backends/sdl/quad_painter.h"
#include "engine/director.h"
#include "engine/draw_list.h"
#include "game/screens/scenes.h"
#include "hosts/sim/simulator.h"
#include "render_fixture.h"

namespace {

using render_test::quadOver;
using render_test::Rgba;

// A 768 x 1024 software target. It outlives the painter drawing into it, whose textures belong to it.
struct Target {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 768, 1024, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    Target() = default;
    Target(const Target&) = delete;
    Target& operator=(const Target&) = delete;
    ~Target() {
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
    // Rows that differ from another target's.
    int rowsDifferentFrom(const Target& o) const {
        int differ = 0;
        for (int y = 0; y < 1024; ++y)
            differ +=
                std::memcmp(static_cast<uint8_t*>(surface->pixels) + y * surface->pitch,
                            static_cast<uint8_t*>(o.surface->pixels) + y * o.surface->pitch, 768 * 4) != 0;
        return differ;
    }
};

// The same frames painted three ways: every quad blended onto black (the reference), with the kept
// picture, and with the kept picture and dirty rectangles onto a target that keeps the last frame.
struct Painters {
    Target full, cachedTarget, dirtyTarget;
    engine::sdl::QuadPainter plain{full.renderer, full.surface->format->format};
    engine::sdl::QuadPainter cached{cachedTarget.renderer, cachedTarget.surface->format->format};
    engine::sdl::QuadPainter dirty{dirtyTarget.renderer, dirtyTarget.surface->format->format};
    Painters() {
        plain.setLayerCache(false);
        plain.setOpaqueCopies(false);
        dirty.setDirtyRects(true);
    }
    // Draws the frame every way; the rows that differ from the reference, either way.
    int paint(const engine::DrawList& list, int width = 768, int height = 1024) {
        for (auto* p : {&plain, &cached, &dirty}) {
            p->drawFrame(list, width, height);
            SDL_RenderFlush(p->renderer());
        }
        return std::max(cachedTarget.rowsDifferentFrom(full), dirtyTarget.rowsDifferentFrom(full));
    }
};

engine::DrawList frameNow() {
    engine::DrawList list;
    engine::Director::get().buildDrawList(list);
    return list;
}

// The spa's fifth page after the four masks: the clean stars sparkle over a still face while the
// tweezers are held still and then rubbed over an eyebrow.
TEST(LayerCache, TheSpaWithItsSparklesLooksTheSameWithAndWithoutTheKeptPicture) {
    std::ifstream in(std::string(BELLADORA_SOURCE_DIR) + "/tools/demo/demo.script");
    std::stringstream text;
    text << in.rdbuf();
    std::vector<sim::ScriptCommand> script;
    std::string error;
    ASSERT_TRUE(sim::parseScript(text.str(), script, error)) << error;
    sim::SimOptions options;
    options.particles = true;
    sim::Simulator sim(options);
    sim.setKeepTrace(false);
    for (const auto& c : script) {
        if (c.line >= 41) break;  // the tweezers are down over the eyebrow
        if (c.kind != sim::ScriptCommand::Kind::Screenshot) sim.runCommand(c, error);
    }
    ASSERT_EQ(sim.screenClass(), "SpaScene");
    Painters painters;
    int cachedFrames = 0, partFrames = 0;
    for (int f = 0; f < 40; ++f) {
        if (f >= 20) sim.move(f % 2 ? 400.0f : 440.0f, 640.0f);
        sim.frames(1);
        const engine::DrawList list = frameNow();
        ASSERT_EQ(painters.paint(list), 0) << "frame " << f;
        if (painters.cached.lastCachedQuads() > 0) ++cachedFrames;
        if (!painters.dirty.lastPaintedAll()) ++partFrames;
    }
    EXPECT_GE(cachedFrames, 30) << "the still face is kept as one picture";
    EXPECT_GE(partFrames, 30) << "only the sparkles and the tweezers are painted again";
}

// The makeup screen's settings column slides in during the opening and then stands still above the
// backdrop: once it stands, the kept picture takes it in, as it would from a cold start on that frame.
TEST(LayerCache, APartThatStopsAfterTheOpeningJoinsTheKeptPicture) {
    sim::SimOptions options;
    options.particles = true;
    sim::Simulator sim(options);
    sim.setKeepTrace(false);
    engine::Director::get().replaceScene(game::createMakeUpSceneScene());
    Painters painters;
    for (int f = 0; f < 150; ++f) {
        sim.frames(1);
        ASSERT_EQ(painters.paint(frameNow()), 0) << "frame " << f;
    }
    const engine::DrawList last = frameNow();
    Target cold;
    engine::sdl::QuadPainter fresh(cold.renderer, cold.surface->format->format);
    for (int i = 0; i < 3; ++i) fresh.drawFrame(last, 768, 1024);
    ASSERT_EQ(painters.paint(last), 0);
    EXPECT_GT(fresh.lastCachedQuads(), 0);
    EXPECT_EQ(painters.cached.lastCachedQuads(), fresh.lastCachedQuads());
    EXPECT_EQ(painters.dirty.lastCachedQuads(), fresh.lastCachedQuads());
    EXPECT_TRUE(painters.dirty.lastPainted().empty()) << "a still screen paints nothing";
}

// The home screen after its slide: the stars twinkle under and around the still play button, which is
// copied into the changed tiles from its kept stretched picture instead of drawn whole.
TEST(LayerCache, TheHomeScreensStarsUnderThePlayButtonLookTheSame) {
    sim::SimOptions options;
    options.particles = true;
    sim::Simulator sim(options);
    sim.setKeepTrace(false);
    engine::Director::get().replaceScene(game::createHelloWorldScene());
    Painters painters;
    int cut = 0;
    for (int f = 0; f < 160; ++f) {
        sim.frames(1);
        ASSERT_EQ(painters.paint(frameNow()), 0) << "frame " << f;
        if (painters.dirty.lastStretchedCopies() > 0) ++cut;
    }
    EXPECT_GE(cut, 40) << "the button is cut to the tiles once it stands";
}

class LayerCacheQuads : public render_test::RenderTest {};

// A still translucent image stretched over a part that moves under it is copied into the changed tiles
// from its kept stretched picture; what SDL would draw another way (tinted, flipped, partly outside the
// output, or moving itself) is drawn whole. Either way the picture is the one drawn quad by quad.
TEST_F(LayerCacheQuads, AStillImageOverAMovingPartIsCutToTheTilesOnlyWhereThatIsExact) {
    render_test::writeImage("stretch-back.png", 40, 30, {90, 140, 200, 255}, {240, 200, 60, 255});
    render_test::writeImage("stretch-over.png", 23, 17, {250, 250, 250, 140}, {20, 10, 200, 0});
    render_test::writeImage("stretch-dot.png", 8, 8, {255, 60, 60, 255});
    auto& textures = engine::Director::get().textureCache();
    engine::DrawList list;
    list.quads.push_back(quadOver(textures.get("stretch-back.png"), 0, 0, 480, 320));
    list.quads.push_back(quadOver(textures.get("stretch-dot.png"), 150, 100, 12, 12));
    list.quads.push_back(quadOver(textures.get("stretch-over.png"), 100.3f, 80.7f, 173.9f, 91.45f));
    int moves = 0;
    auto moveDot = [&](engine::DrawList& l) {  // to and fro under the image
        for (engine::DrawVertex& v : l.quads[1].v) v.x += moves % 2 ? -7.0f : 7.0f;
        ++moves;
    };
    struct Step {
        const char* what;
        std::function<void(engine::DrawQuad&)> change;  // to the image on top
        bool cut;
    } steps[] = {
        {"upright and untinted", [](engine::DrawQuad&) {}, true},
        {"tinted", [](engine::DrawQuad& q) { q.v[0].g = 200; }, false},
        {"untinted again", [](engine::DrawQuad& q) { q.v[0].g = 255; }, true},
        {"flipped", [](engine::DrawQuad& q) { std::swap(q.v[0].u, q.v[1].u), std::swap(q.v[2].u, q.v[3].u); },
         false},
        {"upright again",
         [](engine::DrawQuad& q) { std::swap(q.v[0].u, q.v[1].u), std::swap(q.v[2].u, q.v[3].u); }, true},
        {"moved partly past the left edge", [](engine::DrawQuad& q) { q.v[0].x = q.v[2].x = -20.5f; }, false},
        {"back inside", [](engine::DrawQuad& q) { q.v[0].x = q.v[2].x = 100.3f; }, true},
    };
    Painters painters;
    for (int f = 0; f < 3; ++f) ASSERT_EQ(painters.paint(list), 0) << "opening frame " << f;
    for (const Step& s : steps) {
        s.change(list.quads.back());
        EXPECT_EQ(painters.paint(list), 0) << s.what << ", the first frame";
        for (int f = 0; f < 3; ++f) {
            moveDot(list);
            EXPECT_EQ(painters.paint(list), 0) << s.what << ", the dot moved";
            EXPECT_EQ(painters.dirty.lastStretchedCopies() > 0, s.cut) << s.what;
            EXPECT_FALSE(painters.dirty.lastPaintedAll()) << s.what;
        }
    }
}

// Whatever changes, and wherever in the list: the picture is the one drawn quad by quad.
TEST_F(LayerCacheQuads, ChangesUnderAboveAndInsideTheKeptRunAreDrawnRight) {
    render_test::writeImage("cache-a.png", 16, 16, {200, 30, 30, 255}, {30, 30, 200, 160});
    render_test::writeImage("cache-b.png", 16, 16, {20, 220, 20, 120});
    auto& textures = engine::Director::get().textureCache();
    const engine::Texture* a = textures.get("cache-a.png");
    const engine::Texture* b = textures.get("cache-b.png");
    auto quad = [](const engine::Texture* t, float x, float y, float size, engine::BlendMode blend,
                   uint8_t alpha) { return quadOver(t, x, y, size, size, blend, alpha); };
    engine::DrawList list;
    for (int i = 0; i < 30; ++i)
        list.quads.push_back(quad(i % 2 ? a : b, float(i * 13 % 400), float(i * 29 % 260), 60,
                                  i % 5 == 0 ? engine::BlendMode::Additive : engine::BlendMode::Alpha, 220));
    Painters painters;
    // The kept picture serves a frame once the bottom run has stood still for two frames.
    struct Step {
        const char* what;
        std::function<void(engine::DrawList&)> change;
        bool kept;  // whether the kept picture serves the frame
    } steps[] = {
        {"first frame", [](engine::DrawList&) {}, false},
        {"still", [](engine::DrawList&) {}, false},
        {"still again", [](engine::DrawList&) {}, true},
        {"top quad moves", [](engine::DrawList& l) { l.quads.back().v[0].x += 3; }, true},
        {"bottom quad fades", [](engine::DrawList& l) { l.quads.front().v[2].a = 90; }, false},
        {"still after the change", [](engine::DrawList&) {}, false},
        {"still twice after the change", [](engine::DrawList&) {}, true},
        {"a quad inside the run changes texture", [&](engine::DrawList& l) { l.quads[12].texture = a; },
         true},
        {"a quad added on top",
         [&](engine::DrawList& l) {
             l.quads.push_back(quad(b, 5, 5, 100, engine::BlendMode::Premultiplied, 128));
         },
         true},
        {"a quad removed at the bottom", [](engine::DrawList& l) { l.quads.erase(l.quads.begin()); }, false},
        {"outside the view",
         [&](engine::DrawList& l) {
             l.quads.insert(l.quads.begin(), quad(a, 600, 10, 50, engine::BlendMode::Alpha, 255));
         },
         false},
        {"still at last", [](engine::DrawList&) {}, true},
        {"a quad in the middle moves", [](engine::DrawList& l) { l.quads[20].v[1].y += 7; }, true},
        {"two quads swap", [](engine::DrawList& l) { std::swap(l.quads[25], l.quads[26]); }, true},
        {"a quad on top at no number", [](engine::DrawList& l) { l.quads.back().v[1].x = std::nanf(""); },
         true},
        {"it comes back", [](engine::DrawList& l) { l.quads.back().v[1].x = 105; }, true},
    };
    for (const Step& s : steps) {
        s.change(list);
        EXPECT_EQ(painters.paint(list), 0) << s.what;
        EXPECT_EQ(painters.cached.lastCachedQuads() > 0, s.kept) << s.what;
    }
}

// One opaque image over the whole view is a run of one quad, and as worth keeping as any; drawn without
// blending, it hides whatever the host left on the target.
TEST_F(LayerCacheQuads, ASingleFullScreenBackdropIsKeptAndDrawnRight) {
    render_test::writeImage("cache-backdrop.png", 48, 64, {90, 140, 200, 255}, {240, 200, 60, 255});
    render_test::writeImage("cache-star.png", 8, 8, {255, 255, 255, 200});
    auto& textures = engine::Director::get().textureCache();
    engine::DrawList list;
    list.quads.push_back(quadOver(textures.get("cache-backdrop.png"), 0, 0, 480, 320));
    list.quads.push_back(quadOver(textures.get("cache-star.png"), 100, 100, 20, 20));
    Painters painters;
    for (int f = 0; f < 6; ++f) {
        list.quads.back().v[0].x = 100.0f + float(f) * 9;  // a star twinkling over it
        list.quads.back().v[2].x = 100.0f + float(f) * 9;
        ASSERT_EQ(painters.paint(list), 0) << "frame " << f;
    }
    EXPECT_EQ(painters.cached.lastCachedQuads(), 1);
    ASSERT_FALSE(painters.dirty.lastPaintedAll());
    int pixels = 0;
    for (const SDL_Rect& r : painters.dirty.lastPainted()) pixels += r.w * r.h;
    EXPECT_LT(pixels, 768 * 1024 / 20) << "only around the star";
}

// A still panel and a button over it, above a dot that moves: while nothing drawn before them touches
// them they are kept in a second picture over the backdrop's, and whatever happens to them or to the
// dot, the picture is the one drawn quad by quad.
TEST_F(LayerCacheQuads, StillQuadsAboveWhatMovesAreKeptWhileNothingUnderThemTouchesThem) {
    render_test::writeImage("lift-backdrop.png", 48, 64, {90, 140, 200, 255}, {240, 200, 60, 255});
    render_test::writeImage("lift-dot.png", 8, 8, {255, 60, 60, 220});
    render_test::writeImage("lift-panel.png", 32, 8, {250, 250, 250, 150}, {20, 10, 200, 90});
    render_test::writeImage("lift-button.png", 16, 16, {30, 200, 30, 255}, {200, 30, 200, 120});
    auto& textures = engine::Director::get().textureCache();
    engine::DrawList list;
    list.quads.push_back(quadOver(textures.get("lift-backdrop.png"), 0, 0, 480, 320));
    list.quads.push_back(quadOver(textures.get("lift-dot.png"), 40, 250, 16, 16));
    list.quads.push_back(quadOver(textures.get("lift-panel.png"), 0, 0, 480, 60));
    list.quads.push_back(quadOver(textures.get("lift-button.png"), 380, 10, 60, 40));
    int moves = 0;
    auto moveDot = [&] {  // to and fro where it is
        for (engine::DrawVertex& v : list.quads[1].v) v.x += moves % 2 ? -7.0f : 7.0f;
        ++moves;
    };
    auto dotTo = [&](float y) {
        list.quads[1].v[0].y = list.quads[1].v[1].y = y;
        list.quads[1].v[2].y = list.quads[1].v[3].y = y + 16;
    };
    Painters painters;
    // A smaller output, as a host letterboxing the picture has it: a viewport of that size; beside it
    // each target keeps what it had, black on all three.
    auto smallerOutput = [&] {
        const SDL_Rect viewport{0, 0, 700, 900};
        for (Target* t : {&painters.full, &painters.cachedTarget, &painters.dirtyTarget}) {
            SDL_FillRect(t->surface, nullptr, SDL_MapRGBA(t->surface->format, 0, 0, 0, 255));
            SDL_RenderSetViewport(t->renderer, &viewport);
        }
    };
    struct Step {
        const char* what;
        std::function<void()> change;  // once, before the step's frames
        bool panelChanges;             // every frame
        int frames;
        int lifted;  // quads lifted at the step's end
    } steps[] = {
        {"the dot moves above the panel", [] {}, false, 48, 2},
        {"the dot moves under the panel", [&] { dotTo(20); }, false, 48, 0},
        {"the dot goes back up", [&] { dotTo(250); }, false, 64, 2},
        {"the panel fades in and out", [] {}, true, 48, 0},
        {"the panel stands again", [] {}, false, 96, 2},
        {"the button is taken away", [&] { list.quads.pop_back(); }, false, 160, 1},
        {"the output shrinks", smallerOutput, false, 48, 1},
    };
    int fades = 0;
    for (const Step& s : steps) {
        s.change();
        for (int f = 0; f < s.frames; ++f) {
            moveDot();
            if (s.panelChanges)
                for (engine::DrawVertex& v : list.quads[2].v) v.a = uint8_t(fades++ % 2 ? 255 : 200);
            const bool smaller = s.what == std::string("the output shrinks");
            ASSERT_EQ(painters.paint(list, smaller ? 700 : 768, smaller ? 900 : 1024), 0)
                << s.what << ", frame " << f;
        }
        EXPECT_EQ(painters.cached.lastLiftedQuads(), s.lifted) << s.what;
        EXPECT_EQ(painters.cached.lastCachedQuads(), 1) << s.what;
        EXPECT_EQ(painters.dirty.lastLiftedQuads(), 0) << s.what << ": the changed tiles paint them";
    }
}

// The host paints over the picture after the painter (the ad stand-ins, the outlines); the next frame
// paints those parts again, or a translucent overlay would pile up on itself.
TEST_F(LayerCacheQuads, WhatTheHostPaintedOverIsPaintedAgain) {
    render_test::writeImage("cache-under.png", 16, 16, {10, 120, 60, 255});
    engine::DrawList list;
    list.quads.push_back(
        quadOver(engine::Director::get().textureCache().get("cache-under.png"), 0, 0, 480, 320));
    Painters painters;
    const SDL_Rect banner{100, 900, 320, 50};
    for (int f = 0; f < 4; ++f) {
        ASSERT_EQ(painters.paint(list), 0) << "frame " << f;
        for (auto* p : {&painters.plain, &painters.dirty}) {
            SDL_SetRenderDrawBlendMode(p->renderer(), SDL_BLENDMODE_BLEND);
            SDL_SetRenderDrawColor(p->renderer(), 250, 250, 250, 100);
            SDL_RenderFillRect(p->renderer(), &banner);
            SDL_RenderFlush(p->renderer());
            p->touched(banner);
        }
        EXPECT_EQ(painters.dirtyTarget.rowsDifferentFrom(painters.full), 0) << "frame " << f;
    }
}

}  // namespace
