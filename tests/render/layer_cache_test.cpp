// The painter's kept picture of a frame's still bottom quads: the same pixels as drawing every quad.
#include <SDL.h>

#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/backends/sdl/quad_painter.h"
#include "engine/director.h"
#include "engine/draw_list.h"
#include "hosts/sim/simulator.h"
#include "render_fixture.h"

namespace {

using render_test::Rgba;

// Two software targets of one size. They outlive the painters below, whose textures belong to them.
struct Targets {
    SDL_Surface* with = SDL_CreateRGBSurfaceWithFormat(0, 768, 1024, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Surface* without = SDL_CreateRGBSurfaceWithFormat(0, 768, 1024, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* rWith = SDL_CreateSoftwareRenderer(with);
    SDL_Renderer* rWithout = SDL_CreateSoftwareRenderer(without);
    Targets() = default;
    Targets(const Targets&) = delete;
    Targets& operator=(const Targets&) = delete;
    ~Targets() {
        SDL_DestroyRenderer(rWith);
        SDL_DestroyRenderer(rWithout);
        SDL_FreeSurface(with);
        SDL_FreeSurface(without);
    }
};

// The two targets, one painted with the layer cache and one without.
struct Pair : Targets {
    engine::sdl::QuadPainter cached{rWith, with->format->format};
    engine::sdl::QuadPainter plain{rWithout, without->format->format};
    Pair() { plain.setLayerCache(false); }
    // Draws the frame both ways; the number of pixels that differ.
    int paint(const engine::DrawList& list) {
        cached.drawFrame(list, 768, 1024);
        plain.drawFrame(list, 768, 1024);
        SDL_RenderFlush(rWith);
        SDL_RenderFlush(rWithout);
        int differ = 0;
        for (int y = 0; y < 1024; ++y)
            differ += std::memcmp(static_cast<uint8_t*>(with->pixels) + y * with->pitch,
                                  static_cast<uint8_t*>(without->pixels) + y * without->pitch, 768 * 4) != 0;
        return differ;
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
    Pair pair;
    int cachedFrames = 0;
    for (int f = 0; f < 40; ++f) {
        if (f >= 20) sim.move(f % 2 ? 400.0f : 440.0f, 640.0f);
        sim.frames(1);
        const engine::DrawList list = frameNow();
        ASSERT_EQ(pair.paint(list), 0) << "frame " << f;
        if (pair.cached.lastCachedQuads() > 0) ++cachedFrames;
    }
    EXPECT_GE(cachedFrames, 30) << "the still face is kept as one picture";
}

class LayerCacheQuads : public render_test::RenderTest {};

// Whatever changes, and wherever in the list: the picture is the one drawn quad by quad.
TEST_F(LayerCacheQuads, ChangesUnderAboveAndInsideTheKeptRunAreDrawnRight) {
    render_test::writeImage("cache-a.png", 16, 16, {200, 30, 30, 255}, {30, 30, 200, 160});
    render_test::writeImage("cache-b.png", 16, 16, {20, 220, 20, 120});
    auto& textures = engine::Director::get().textureCache();
    const engine::Texture* a = textures.get("cache-a.png");
    const engine::Texture* b = textures.get("cache-b.png");
    auto quad = [](const engine::Texture* t, float x, float y, float size, engine::BlendMode blend,
                   uint8_t alpha) {
        engine::DrawQuad q;
        q.texture = t;
        q.blend = blend;
        const float xs[4] = {x, x + size, x, x + size}, ys[4] = {y, y, y + size, y + size};
        const float us[4] = {0, 1, 0, 1}, vs[4] = {1, 1, 0, 0};
        for (int i = 0; i < 4; ++i) q.v[i] = {xs[i], ys[i], us[i], vs[i], 255, 255, 255, alpha};
        return q;
    };
    engine::DrawList list;
    for (int i = 0; i < 30; ++i)
        list.quads.push_back(quad(i % 2 ? a : b, float(i * 13 % 400), float(i * 29 % 260), 60,
                                  i % 5 == 0 ? engine::BlendMode::Additive : engine::BlendMode::Alpha, 220));
    Pair pair;
    struct Step {
        const char* what;
        std::function<void(engine::DrawList&)> change;
        bool kept;  // whether the kept picture serves the frame
    } steps[] = {
        {"first frame", [](engine::DrawList&) {}, false},
        {"still", [](engine::DrawList&) {}, true},
        {"still again", [](engine::DrawList&) {}, true},
        {"top quad moves", [](engine::DrawList& l) { l.quads.back().v[0].x += 3; }, true},
        {"bottom quad fades", [](engine::DrawList& l) { l.quads.front().v[2].a = 90; }, false},
        {"still after the change", [](engine::DrawList&) {}, true},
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
         true},
        {"still at last", [](engine::DrawList&) {}, true},
    };
    for (const Step& s : steps) {
        s.change(list);
        EXPECT_EQ(pair.paint(list), 0) << s.what;
        EXPECT_EQ(pair.cached.lastCachedQuads() > 0, s.kept) << s.what;
    }
}

}  // namespace
