// The emitter: emission rate, lifetimes, the end of finite effects, both modes, clamping and seeding.
#include <cmath>

#include "engine/draw_list.h"
#include "engine/particle_emitter.h"
#include "particle_fixture.h"

using namespace particletest;
using engine::ParticleSystem;

namespace {

float length(engine::Vec2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }

// Goes through the real drawing path with an identity transform, full opacity and a fresh list, so
// the count is what one frame would draw. Tests compare it with the number of live particles: one
// quad each while they stay near the view.
size_t quadCount(const ParticleSystem& ps) {
    engine::DrawList list;
    engine::appendParticleQuads(ps, engine::Affine{}, 1.0f, list);
    return list.quads.size();
}

}  // namespace

// The rate is pool over lifespan, 100 / 2 = 50 a second. The checks allow one particle either way
// because a frame of 1/60 s covers 50 / 60 of a particle, and the fraction left at the moment of
// the check is not a whole one.
TEST_F(ParticleTest, EmitsMaxParticlesOverLifespanPerSecondUpToThePool) {
    auto ps = effect(Plist::basic().num("maxParticles", 100).num("particleLifespan", 2));  // 50 a second
    ASSERT_TRUE(ps->loaded());
    EXPECT_FLOAT_EQ(ps->emissionRate(), 50.0f);
    run(*ps, 0.5);
    EXPECT_NEAR(double(ps->particles().size()), 25, 1);
    run(*ps, 0.5);
    EXPECT_NEAR(double(ps->particles().size()), 50, 1);
    // From two seconds on, particles die as fast as they are born and the pool stays full.
    for (int i = 0; i < 6; ++i) {
        // Six half seconds carry the effect from 1 s to 4 s, past the point at 2 s where the pool
        // is first full. The upper limit is checked on the way, the lower one only at the end.
        run(*ps, 0.5);
        EXPECT_LE(ps->particles().size(), 100u);
    }
    // Births and deaths need not fall in the same frame, so a slot or two may be empty at this
    // moment.
    EXPECT_GE(ps->particles().size(), 98u);
    EXPECT_EQ(quadCount(*ps), ps->particles().size());
    EXPECT_TRUE(ps->isActive());
}

TEST_F(ParticleTest, ALongFrameEmitsTheParticlesItCovers) {
    auto ps = effect(Plist::basic().num("maxParticles", 60).num("particleLifespan", 2));  // 30 a second
    // One step of half a second must emit 30 * 0.5 = 15 particles; an emitter that sent at most
    // one a frame would fail here.
    ps->advance(0.5f);
    EXPECT_NEAR(double(ps->particles().size()), 15, 1);
}

TEST_F(ParticleTest, ZeroLifespanSendsTheWholePoolAtOnce) {
    // Pool over lifespan has no finite value for a lifespan of 0, so this case cannot go through
    // the usual rate.
    auto ps = effect(Plist::basic()
                         .num("maxParticles", 200)
                         .num("particleLifespan", 0)
                         .num("particleLifespanVariance", 4));
    ps->advance(1.0f / 60);
    // Lives are 0 +/- 4 clamped at 0: about half the pool survives its first frame.
    EXPECT_GT(ps->particles().size(), 60u);
    // About 100 of 200 are expected to survive; the limits leave 40 either way for what the seed
    // happens to draw.
    EXPECT_LT(ps->particles().size(), 140u);
}

TEST_F(ParticleTest, ParticlesDieAtTheEndOfTheirLife) {
    auto ps = effect(Plist::single(0.5));
    ps->advance(Plist::kSingleFrame);
    ASSERT_EQ(ps->particles().size(), 1u);
    // A particle ages by the whole frame it is born in: 0.5 - 0.015 = 0.485 s are left after the
    // first step.
    EXPECT_NEAR(ps->particles()[0].timeToLive, 0.5 - Plist::kSingleFrame, 1e-5);
    // 27 frames take 0.45 s off the 0.485, leaving 0.035 s. The three frames after that take 0.05
    // s, so the particle must die in them.
    run(*ps, 0.45);
    EXPECT_EQ(ps->particles().size(), 1u);
    run(*ps, 0.05);
    EXPECT_TRUE(ps->particles().empty());
    EXPECT_TRUE(ps->isFinished());
}

// Follows the two stages of an ending. Once the duration of 0.3 s is over the effect is no longer
// active, but it is finished only when the last particle, living up to 0.5 s more, has died.
TEST_F(ParticleTest, AFiniteEffectStopsEmittingThenFinishesWithNothingToDraw) {
    auto ps =
        effect(Plist::basic().num("maxParticles", 50).num("particleLifespan", 0.5).num("duration", 0.3));
    run(*ps, 0.25);
    EXPECT_TRUE(ps->isActive());
    EXPECT_FALSE(ps->isFinished());
    // Now at 0.35 s: past the duration, yet younger than one lifespan, so no particle has died and
    // there is still something to draw.
    run(*ps, 0.1);
    EXPECT_FALSE(ps->isActive());
    const size_t left = ps->particles().size();
    EXPECT_GT(left, 0u);
    EXPECT_EQ(quadCount(*ps), left);
    // 0.95 s in all, beyond the 0.3 + 0.5 = 0.8 s at which the last particle can still be alive.
    run(*ps, 0.6);
    EXPECT_TRUE(ps->isFinished());
    EXPECT_EQ(quadCount(*ps), 0u);
    run(*ps, 5);  // stays finished: nothing is emitted again
    EXPECT_TRUE(ps->isFinished());
}

TEST_F(ParticleTest, AnEndlessEffectNeverStops) {
    auto ps = effect(Plist::basic().num("duration", -1));
    // 300 coarse steps of 0.1 s, enough to outlive many generations of particles cheaply.
    run(*ps, 30, 10);
    EXPECT_TRUE(ps->isActive());
    EXPECT_FALSE(ps->particles().empty());
}

TEST_F(ParticleTest, GravityModeMovesAlongTheAngleAndFallsWithGravity) {
    // Angles are in degrees, anticlockwise from the right, with y pointing up. In the "gravity
    // pulls down" row the height is about 20t - 100t², which turns negative once a particle is
    // older than 0.2 s.
    struct Case {
        const char* what;
        double angle, speed, gx, gy;
        int signX, signY;  // expected direction of the oldest particle from the emitter
    } cases[] = {
        {"right", 0, 100, 0, 0, 1, 0},
        {"up", 90, 100, 0, 0, 0, 1},
        {"left and down", 225, 100, 0, 0, -1, -1},
        {"gravity pulls down", 90, 20, 0, -200, 0, -1},
        {"gravity pushes right", 0, 0, 100, 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto ps = effect(Plist::basic()
                             .num("maxParticles", 10)
                             .num("particleLifespan", 5)
                             .num("angle", c.angle)
                             .num("speed", c.speed)
                             .num("gravityx", c.gx)
                             .num("gravityy", c.gy));
        // Ten particles over five seconds is two a second, and none reaches the end of its life in
        // this run, so the first in the list is still the oldest.
        run(*ps, 1);
        ASSERT_FALSE(ps->particles().empty());
        const engine::Vec2 p = ps->particles().front().pos;
        // Values under 0.001 count as zero, because the cosine of 90 degrees does not come out as
        // exactly 0 in floating point.
        auto sign = [](float v) { return std::fabs(v) < 1e-3f ? 0 : (v > 0 ? 1 : -1); };
        EXPECT_EQ(sign(p.x), c.signX) << p.x;
        EXPECT_EQ(sign(p.y), c.signY) << p.y;
    }
}

TEST_F(ParticleTest, GravityModeTravelsSpeedTimesTime) {
    auto ps = effect(Plist::single(5).num("angle", 90).num("speed", 100));
    ps->advance(Plist::kSingleFrame);
    run(*ps, 1);
    ASSERT_EQ(ps->particles().size(), 1u);
    // The tolerance of 2 covers the single frame before the run: 1.015 s at speed 100 is 101.5.
    EXPECT_NEAR(ps->particles()[0].pos.y, 100, 2);
    EXPECT_NEAR(ps->particles()[0].pos.x, 0, 1e-3);
}

TEST_F(ParticleTest, RadialAndTangentialAccelerationPushAwayAndAround) {
    // A particle at rest on the emitter has no radial direction: it stays put, nothing breaks.
    auto ps = effect(Plist::single(5).num("speed", 0).num("radialAcceleration", 100), "radial.plist");
    ps->advance(Plist::kSingleFrame);
    run(*ps, 0.5);
    ASSERT_EQ(ps->particles().size(), 1u);
    // Dividing by the zero distance to the emitter would give NaN, and NaN fails this comparison.
    EXPECT_FLOAT_EQ(length(ps->particles()[0].pos), 0.0f);

    auto around = effect(Plist::single(5)
                             .num("angle", 0)
                             .num("speed", 10)
                             .num("radialAcceleration", 200)
                             .num("tangentialAcceleration", 50),
                         "around.plist");
    around->advance(Plist::kSingleFrame);
    run(*around, 1);
    ASSERT_EQ(around->particles().size(), 1u);
    const engine::Vec2 p = around->particles()[0].pos;
    // Speed alone gives about 10 in a second; the radial push adds roughly 200 / 2 = 100 more.
    EXPECT_GT(p.x, 50);  // pushed away from the emitter faster than speed alone
    // The tangential push of 50 gives roughly 50 / 2 = 25 in a second, so 10 is a cautious lower
    // limit.
    EXPECT_GT(p.y, 10);  // the tangential push turns it anticlockwise
}

// A minRadius of -1 keeps the starting radius instead of shrinking towards a target. Position is
// (-r cos a, -r sin a), which is why angle 0 starts on the left, at x = -100.
TEST_F(ParticleTest, RadiusModeOrbitsAtConstantRadius) {
    auto ps = effect(Plist::single(10)
                         .num("emitterType", 1)
                         .num("angle", 0)
                         .num("maxRadius", 100)
                         .num("minRadius", -1)
                         .num("rotatePerSecond", 90));
    ps->advance(Plist::kSingleFrame);
    ASSERT_EQ(ps->particles().size(), 1u);
    EXPECT_NEAR(ps->particles()[0].pos.x, -100, 0.05);
    // The first frame already turns the particle, by 90 * 0.015 = 1.35 degrees, so y is about
    // -2.36 and not 0.
    EXPECT_NEAR(ps->particles()[0].pos.y, -100 * std::sin(90 * Plist::kSingleFrame * 3.14159265 / 180), 0.01);
    for (int i = 0; i < 60; ++i) {
        ps->advance(1.0f / 60);
        EXPECT_NEAR(length(ps->particles()[0].pos), 100, 0.01);
    }
    // A quarter turn a second, starting at (-100, 0).
    const double turned = 90 * (1 + Plist::kSingleFrame) * 3.14159265 / 180;
    // 91.35 degrees in all: x has just crossed to about +2.36 and y is close to -100.
    EXPECT_NEAR(ps->particles()[0].pos.x, -100 * std::cos(turned), 0.5);
    EXPECT_NEAR(ps->particles()[0].pos.y, -100 * std::sin(turned), 0.5);
}

TEST_F(ParticleTest, RadiusModeMovesFromMaxToMinRadiusOverTheLife) {
    struct Case {
        double maxRadius, minRadius;
    } cases[] = {{100, 0}, {0, 116}};  // shrinking into the centre, and a burst growing outwards
    for (const Case& c : cases) {
        auto ps = effect(Plist::single(2)
                             .num("emitterType", 1)
                             .num("maxRadius", c.maxRadius)
                             .num("minRadius", c.minRadius)
                             .num("rotatePerSecond", 45));
        ps->advance(Plist::kSingleFrame);
        run(*ps, 1);
        ASSERT_EQ(ps->particles().size(), 1u);
        // The age is 1.015 s of 2, slightly past half. The radii are then about 49.25 and 58.87
        // against middles of 50 and 58, which the tolerance of 1.5 covers.
        EXPECT_NEAR(length(ps->particles()[0].pos), (c.maxRadius + c.minRadius) / 2, 1.5);
    }
}

// Each variance is larger than its base value, so the raw draws leave the valid range: lives from
// -2 to 4 s, sizes from -35 to 45, colours from -1.5 to 2.5.
TEST_F(ParticleTest, VariancesNeverMakeNegativeLivesSizesOrColoursOutsideZeroToOne) {
    auto plist = Plist::basic()
                     .num("maxParticles", 300)
                     .num("particleLifespan", 1)
                     .num("particleLifespanVariance", 3)
                     .num("startParticleSize", 5)
                     .num("startParticleSizeVariance", 40)
                     .num("finishParticleSize", 5)
                     .num("finishParticleSizeVariance", 40);
    for (const char* c : {"Red", "Green", "Blue", "Alpha"}) {
        plist.num(std::string("startColor") + c, 0.5).num(std::string("startColorVariance") + c, 2);
        plist.num(std::string("finishColor") + c, 0.5).num(std::string("finishColorVariance") + c, 2);
    }
    auto ps = effect(plist);
    // These show that the limits were really reached; without them the range checks could pass on
    // draws that never needed clamping.
    bool sawZeroSize = false, sawFullColour = false;
    for (int frame = 0; frame < 240; ++frame) {
        ps->advance(1.0f / 60);
        for (const engine::Particle& p : ps->particles()) {
            // Strictly above zero: a particle whose life ran out must already be gone when advance
            // returns.
            ASSERT_GT(p.timeToLive, 0.0f);
            ASSERT_GE(p.size, 0.0f);
            for (float c : p.color) {
                ASSERT_GE(c, -1e-4f);
                ASSERT_LE(c, 1.0f + 1e-4f);
            }
            sawZeroSize |= p.size == 0.0f;
            sawFullColour |= p.color[0] >= 0.999f;
        }
    }
    EXPECT_TRUE(sawZeroSize);
    EXPECT_TRUE(sawFullColour);
}

TEST_F(ParticleTest, FinishSizeMinusOneKeepsTheStartSize) {
    auto ps = effect(Plist::basic()
                         .num("startParticleSize", 30)
                         .num("startParticleSizeVariance", 10)
                         .num("finishParticleSize", -1));
    ps->advance(1.0f / 60);
    std::vector<float> sizes;
    for (auto& p : ps->particles()) sizes.push_back(p.size);
    // Half a second is less than the fixed life of 1 s, so no particle from the first frame dies
    // and index i still names the same one. Particles born since then are not compared.
    run(*ps, 0.5);
    for (size_t i = 0; i < sizes.size(); ++i) EXPECT_FLOAT_EQ(ps->particles()[i].size, sizes[i]);
}

TEST_F(ParticleTest, ColourSizeAndRotationChangeLinearlyOverTheLife) {
    auto ps = effect(Plist::single(2)
                         .num("startColorRed", 1)
                         .num("finishColorRed", 0)
                         .num("startParticleSize", 10)
                         .num("finishParticleSize", 30)
                         .num("rotationStart", 0)
                         .num("rotationEnd", 180));
    ps->advance(Plist::kSingleFrame);
    // 985 steps of 1 ms after the 0.015 s frame make exactly 1 s, half of the life, so each value
    // should be midway between its start and finish.
    run(*ps, 1 - Plist::kSingleFrame, 1000);
    const engine::Particle& p = ps->particles().at(0);
    EXPECT_NEAR(p.color[0], 0.5, 0.01);
    EXPECT_NEAR(p.size, 20, 0.2);
    EXPECT_NEAR(p.rotation, 90, 1);
}

TEST_F(ParticleTest, TheSameSeedDrawsTheSameParticles) {
    auto plist = Plist::basic()
                     .num("angleVariance", 180)
                     .num("speed", 50)
                     .num("speedVariance", 40)
                     .num("particleLifespanVariance", 0.5)
                     .num("sourcePositionVariancex", 20);
    // Both effects are created before either runs and both go into the result, so the comparison
    // also covers the numbering that sets them apart.
    auto snapshot = [&](uint64_t seed) {
        engine::Director::get().reset();  // a fresh launch: effect numbering starts over
        engine::Director::get().setSeed(seed);
        engine::Director::get().setAssetRoot(dir.string());
        auto first = effect(plist);
        auto second = effect(plist);
        run(*first, 1);
        run(*second, 1);
        std::vector<float> out;
        for (auto* ps : {first.get(), second.get()})
            for (auto& p : ps->particles()) out.insert(out.end(), {p.pos.x, p.pos.y, p.timeToLive});
        return out;
    };
    const auto a = snapshot(7), b = snapshot(7), c = snapshot(8);
    // Two empty snapshots would compare equal and prove nothing.
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

// The angle variance is the only random setting here. File, seed and running time are the same for
// both, so the effects can differ only by drawing their own random numbers.
TEST_F(ParticleTest, TwoEffectsOfOneFileDoNotMoveInStep) {
    auto plist = Plist::basic().num("angleVariance", 180).num("speed", 50);
    auto first = effect(plist), second = effect(plist);
    run(*first, 0.5);
    run(*second, 0.5);
    ASSERT_FALSE(first->particles().empty());
    EXPECT_NE(first->particles()[0].pos, second->particles()[0].pos);
}

TEST_F(ParticleTest, BlendFactorsMapToBlendModes) {
    using engine::BlendMode;
    // A destination of 1 gives Additive with either source, and the pair 0, 0 falls back to Alpha.
    struct Case {
        int src, dst;
        BlendMode mode;
    } cases[] = {{770, 771, BlendMode::Alpha},
                 {1, 771, BlendMode::Premultiplied},
                 {770, 1, BlendMode::Additive},
                 {1, 1, BlendMode::Additive},
                 {0, 0, BlendMode::Alpha}};
    for (const Case& c : cases) {
        EXPECT_EQ(engine::blendModeFor(c.src, c.dst), c.mode) << c.src << ", " << c.dst;
        // Checks the same pair once more through a written and parsed file, so the mapping is
        // known to reach the effect.
        auto ps = effect(Plist::basic().num("blendFuncSource", c.src).num("blendFuncDestination", c.dst));
        EXPECT_EQ(ps->blendMode(), c.mode) << c.src << ", " << c.dst;
    }
}

// Effects made again from one file are not parsed again, but a file rewritten in place (at once, to the
// same length) or broken is read as it is now.
TEST_F(ParticleTest, AnEffectFollowsItsFileAsItIsNow) {
    auto first = effect(Plist::basic().num("maxParticles", 100));
    ASSERT_TRUE(first->loaded());
    EXPECT_EQ(first->config().maxParticles, 100);
    EXPECT_EQ(effect(Plist::basic().num("maxParticles", 100))->config().maxParticles, 100);
    // "100" and "300" have the same length, so the file's size cannot reveal this change.
    EXPECT_EQ(effect(Plist::basic().num("maxParticles", 300))->config().maxParticles, 300);

    writeFile(dir / "fx.plist", "<plist><dict><key>maxParticles</key>");
    // A file that cannot be parsed still gives an object, with loaded() false and one logged
    // error, so callers may use the pointer without a null check.
    auto broken = engine::ParticleSystem::create("fx.plist");
    EXPECT_FALSE(broken->loaded());
    ASSERT_EQ(logs.errors().size(), 1u);
    EXPECT_NE(logs.errors()[0].find("fx.plist"), std::string::npos) << logs.errors()[0];

    // The same text as the last good file: the failure in between must not stick to the name.
    auto mended = effect(Plist::basic().num("maxParticles", 300));
    EXPECT_TRUE(mended->loaded());
    EXPECT_EQ(mended->config().maxParticles, 300);
}
