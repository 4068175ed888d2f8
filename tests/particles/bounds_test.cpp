// What particles may cost: live particles of all effects within one budget, and quads clipped to the view
// so that a particle's drawing follows the part of it on screen.
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/draw_list.h"
#include "engine/particle_clip.h"
#include "particle_fixture.h"

using namespace particletest;
using engine::DrawList;
using engine::DrawQuad;
using engine::ParticleSystem;

namespace {

// An endless effect of a full pool: 10,000 particles a second, each living a second or so.
Plist flood() {
    return Plist::basic()
        .num("maxParticles", 10000)
        .num("particleLifespan", 1)
        .num("particleLifespanVariance", 0.5);
}

// One particle of `size`, resting at the emitter, turned by `rotation` degrees.
Plist giant(double size, double rotation) {
    return Plist::single(10)
        .num("startParticleSize", size)
        .num("rotationStart", rotation)
        .num("rotationEnd", rotation);
}

float coveredArea(const DrawList& list) {
    double area = 0;
    for (const DrawQuad& q : list.quads) {
        // The painter's two triangles (0, 1, 2) and (1, 3, 2).
        auto tri = [](const engine::DrawVertex& a, const engine::DrawVertex& b, const engine::DrawVertex& c) {
            return std::fabs(double(b.x - a.x) * (c.y - a.y) - double(c.x - a.x) * (b.y - a.y)) / 2;
        };
        area += tri(q.v[0], q.v[1], q.v[2]) + tri(q.v[1], q.v[3], q.v[2]);
    }
    return float(area);
}

bool insideView(const DrawList& list) {
    for (const DrawQuad& q : list.quads)
        for (const auto& v : q.v)
            if (v.x < -0.01f || v.x > list.viewWidth + 0.01f || v.y < -0.01f || v.y > list.viewHeight + 0.01f)
                return false;
    return true;
}

}  // namespace

// Fifty endless floods (a wardrobe tapped fifty times) hold no more than the budget between them; as
// effects go, the others fill the room again, without a burst for the time they waited.
TEST_F(ParticleTest, AllEffectsTogetherStayWithinTheLiveBudget) {
    const size_t before = engine::liveParticles();
    std::vector<std::unique_ptr<ParticleSystem>> effects;
    for (int i = 0; i < 50; ++i) effects.push_back(effect(flood()));
    size_t peak = 0;
    for (int frame = 0; frame < 120; ++frame) {
        for (auto& e : effects) e->advance(1.0f / 60);
        peak = std::max(peak, engine::liveParticles() - before);
    }
    EXPECT_LE(peak, engine::kMaxLiveParticles);
    EXPECT_GT(peak, engine::kMaxLiveParticles * 9 / 10);  // the budget, not the pools, held them
    ASSERT_EQ(logs.errors().size(), 1u);                  // said once, however long it holds
    EXPECT_NE(logs.errors()[0].find("\"fx.plist\" held back: 20000 particles live"), std::string::npos);
    size_t sum = 0;
    for (auto& e : effects) sum += e->particles().size();
    EXPECT_EQ(sum, engine::liveParticles() - before);

    // Half of them go: the rest emit again at their own rate, 10,000 a second each at most.
    effects.resize(25);
    const size_t left = engine::liveParticles() - before;
    EXPECT_LT(left, engine::kMaxLiveParticles);
    effects[0]->advance(1.0f / 60);
    EXPECT_LE(effects[0]->particles().size(), size_t(engine::kMaxLiveParticles) / 25 + 10000 / 60 + 2);
    for (int frame = 0; frame < 120; ++frame)
        for (auto& e : effects) e->advance(1.0f / 60);
    EXPECT_GT(engine::liveParticles() - before, engine::kMaxLiveParticles * 9 / 10);
    effects.clear();
    EXPECT_EQ(engine::liveParticles(), before);
}

// A particle far larger than the view comes out as quads inside the view that cover it once, and the
// texture is mapped as before clipping: the view's centre, on the particle's centre, samples the
// image's centre, whatever the turn.
TEST_F(ParticleTest, AGiantParticleIsClippedToTheViewWithItsTextureMappingKept) {
    for (double rotation : {0.0, 30.0, 45.0}) {
        SCOPED_TRACE(rotation);
        auto ps = effect(giant(1e6, rotation));
        ps->advance(Plist::kSingleFrame);
        ASSERT_EQ(ps->particles().size(), 1u);
        DrawList list;
        const engine::Affine world{1, 0, 0, 1, list.viewWidth / 2, list.viewHeight / 2};
        engine::appendParticleQuads(*ps, world, 1, list);
        ASSERT_FALSE(list.quads.empty());
        EXPECT_LE(list.quads.size(), 3u);
        EXPECT_TRUE(insideView(list));
        EXPECT_NEAR(coveredArea(list), list.viewWidth * list.viewHeight, 1.0f);
        // Texture coordinates move 1 / 1e6 per unit of view: around the centre at every clipped corner.
        for (const DrawQuad& q : list.quads)
            for (const auto& v : q.v) {
                EXPECT_NEAR(v.u, 0.5f, 0.001f);
                EXPECT_NEAR(v.v, 0.5f, 0.001f);
            }
    }
}

// Quads near the view go through untouched (the game's effects look exactly as they did); one wholly
// outside and far away is dropped; one straddling an edge and reaching far out is cut at the edge.
TEST(ParticleClip, LeavesNearQuadsAloneDropsFarOnesAndCutsLongOnes) {
    auto square = [](float x0, float y0, float x1, float y1) {
        DrawQuad q;
        q.v[0] = {x0, y0, 0, 1};
        q.v[1] = {x1, y0, 1, 1};
        q.v[2] = {x0, y1, 0, 0};
        q.v[3] = {x1, y1, 1, 0};
        return q;
    };
    DrawList list;
    const float w = list.viewWidth, h = list.viewHeight;
    const DrawQuad near = square(-20, -20, 30, 30);
    engine::appendParticleQuad(near, list);
    ASSERT_EQ(list.quads.size(), 1u);
    EXPECT_EQ(std::memcmp(&list.quads[0], &near, sizeof near), 0);

    list.quads.clear();
    engine::appendParticleQuad(square(10 * w, 10 * h, 11 * w, 11 * h), list);
    EXPECT_TRUE(list.quads.empty());

    // From the middle of the view to far right: kept from x = w / 2 to the edge, u from 0 to the edge's.
    list.quads.clear();
    engine::appendParticleQuad(square(w / 2, 0, w / 2 + 100 * w, h), list);
    ASSERT_FALSE(list.quads.empty());
    EXPECT_TRUE(insideView(list));
    EXPECT_NEAR(coveredArea(list), w / 2 * h, 0.5f);
    float maxU = 0;
    for (const DrawQuad& q : list.quads)
        for (const auto& v : q.v) maxU = std::max(maxU, v.u);
    EXPECT_NEAR(maxU, 0.5f / 100, 1e-4f);

    list.quads.clear();
    const float nan = std::nanf("");
    engine::appendParticleQuad(square(nan, 0, 10, 10), list);
    EXPECT_TRUE(list.quads.empty());
}

// Ten thousand particles each covering the whole view: a frame draws a bounded number of views' worth,
// not ten thousand.
TEST_F(ParticleTest, TheParticlesOfAFrameCoverABoundedPartOfTheView) {
    auto ps = effect(Plist::basic()
                         .num("maxParticles", 10000)
                         .num("particleLifespan", 10)
                         .num("startParticleSize", 1e6)
                         .num("startParticleSizeVariance", 1e5));
    ps->advance(9.99f);  // one long frame sends out nearly the whole pool, none of it old enough to die
    ASSERT_GT(ps->particles().size(), 9000u);
    DrawList list;
    const engine::Affine world{1, 0, 0, 1, list.viewWidth / 2, list.viewHeight / 2};
    engine::appendParticleQuads(*ps, world, 1, list);
    const float view = list.viewWidth * list.viewHeight;
    EXPECT_LE(coveredArea(list), engine::kMaxParticleViews * view + 1);
    EXPECT_GE(coveredArea(list), (engine::kMaxParticleViews - 1) * view);
    EXPECT_LE(list.quads.size(), size_t(engine::kMaxParticleViews) * 3);
    engine::appendParticleQuads(*ps, world, 1, list);  // a second frame of the same list says nothing more
    ASSERT_EQ(logs.errors().size(), 1u);
    EXPECT_NE(logs.errors()[0].find("particles of \"fx.plist\" not drawn past 8 views"), std::string::npos);
}
