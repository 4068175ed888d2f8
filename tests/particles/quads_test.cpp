// Drawing particles: one quad each, placed by the node's transform, tinted and faded, inside a scene.
#include "engine/draw_list.h"
#include "particle_fixture.h"

using namespace particletest;
using engine::DrawList;
using engine::ParticleSystem;

namespace {

// A particle resting on the emitter, 10 wide, coloured (1, 0.5, 0.25, 0.8).
Plist restingDot() {
    // Start and finish values are equal, so the tint stays the same however far the effect is
    // advanced. Red is left at what the fixture gives, and the tests expect it to be full.
    return Plist::single(10)
        .num("startColorGreen", 0.5)
        .num("finishColorGreen", 0.5)
        .num("startColorBlue", 0.25)
        .num("finishColorBlue", 0.25)
        .num("startColorAlpha", 0.8)
        .num("finishColorAlpha", 0.8);
}

// Corners 0 and 3 lie on a diagonal, so their midpoint is the middle of the quad even when it is
// turned or scaled.
engine::Vec2 centre(const engine::DrawQuad& q) {
    return {(q.v[0].x + q.v[3].x) / 2, (q.v[0].y + q.v[3].y) / 2};
}

}  // namespace

TEST_F(ParticleTest, AQuadIsPlacedByTheWorldTransformAndTintedByColourAndAlpha) {
    auto ps = effect(restingDot());
    ps->advance(Plist::kSingleFrame);
    ASSERT_EQ(ps->particles().size(), 1u);
    engine::Affine world{2, 0, 0, 2, 100, 50};  // scale 2, then move to (100, 50)
    DrawList list;
    engine::appendParticleQuads(*ps, world, 0.5f, list);
    ASSERT_EQ(list.quads.size(), 1u);
    const engine::DrawQuad& q = list.quads[0];
    EXPECT_EQ(q.texture, ps->texture());
    EXPECT_NE(q.texture, nullptr);
    EXPECT_EQ(q.blend, engine::BlendMode::Alpha);
    EXPECT_EQ(q.node, ps.get());
    // Half of size 10 is 5, doubled by the scale to 10, so the quad spans 90 to 110 and 40 to 60
    // around (100, 50). The corners run bottom left, bottom right, top left, top right; v is 1 at
    // the bottom because image rows start at the top.
    const float xs[4] = {90, 110, 90, 110}, ys[4] = {40, 40, 60, 60}, us[4] = {0, 1, 0, 1},
                vs[4] = {1, 1, 0, 0};
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(q.v[k].x, xs[k], 1e-3) << k;
        EXPECT_NEAR(q.v[k].y, ys[k], 1e-3) << k;
        EXPECT_EQ(q.v[k].u, us[k]);
        EXPECT_EQ(q.v[k].v, vs[k]);
        EXPECT_EQ(q.v[k].r, 255);
        // Channels are rounded, not cut: 0.5 x 255 = 127.5 gives 128 and 0.25 x 255 = 63.75 gives
        // 64. Colour is not scaled by alpha in this blend mode.
        EXPECT_EQ(q.v[k].g, 128);
        EXPECT_EQ(q.v[k].b, 64);
        EXPECT_EQ(q.v[k].a, 102);  // 0.8 x 0.5
    }
}

TEST_F(ParticleTest, RotationTurnsTheQuadClockwise) {
    auto ps = effect(restingDot().num("rotationStart", 90).num("rotationEnd", 90));
    ps->advance(Plist::kSingleFrame);
    DrawList list;
    engine::appendParticleQuads(*ps, engine::Affine{}, 1.0f, list);
    ASSERT_EQ(list.quads.size(), 1u);
    // The image's bottom-left corner swings round to the top left.
    EXPECT_NEAR(list.quads[0].v[0].x, -5, 1e-3);
    // The corner starts at (-5, -5). A clockwise quarter turn takes (x, y) to (y, -x), giving (-5,
    // 5); a turn the other way would give (5, -5).
    EXPECT_NEAR(list.quads[0].v[0].y, 5, 1e-3);
}

TEST_F(ParticleTest, PremultipliedEffectsCarryAlphaInTheirColour) {
    auto ps = effect(restingDot().num("blendFuncSource", 1).num("blendFuncDestination", 771));
    ps->advance(Plist::kSingleFrame);
    DrawList list;
    engine::appendParticleQuads(*ps, engine::Affine{}, 1.0f, list);
    ASSERT_EQ(list.quads.size(), 1u);
    EXPECT_EQ(list.quads[0].blend, engine::BlendMode::Premultiplied);
    EXPECT_EQ(list.quads[0].v[0].r, 204);  // 1 x 0.8
    // Green is 0.5 x 0.8 x 255 = 102, while alpha itself stays at 0.8 x 255 = 204.
    EXPECT_EQ(list.quads[0].v[0].g, 102);
    EXPECT_EQ(list.quads[0].v[0].a, 204);
}

TEST_F(ParticleTest, AFlippedFileIsMirroredVertically) {
    // The particle heads straight up at 60 a second, so its height shows which way the file's y
    // axis was taken.
    auto up = restingDot().num("angle", 90).num("speed", 60);
    auto plain = effect(up, "plain.plist");
    auto flipped = effect(Plist(up).num("yCoordFlipped", -1), "flipped.plist");
    auto upright = effect(Plist(up).num("yCoordFlipped", 1), "upright.plist");  // what editors write for y-up
    DrawList a, b, c;
    // Naming std::pair in the first element fixes the type for the two braced ones. Each effect
    // draws into its own list so the results can be compared afterwards.
    for (auto [ps, list] : {std::pair{plain.get(), &a}, {flipped.get(), &b}, {upright.get(), &c}}) {
        ps->advance(Plist::kSingleFrame);
        // The first step emits the particle; this one moves it by about 30.
        ps->advance(0.5f);
        engine::appendParticleQuads(*ps, engine::Affine{}, 1.0f, *list);
        ASSERT_EQ(list->quads.size(), 1u);
    }
    EXPECT_GT(centre(a.quads[0]).y, 20);
    EXPECT_NEAR(centre(b.quads[0]).y, -centre(a.quads[0]).y, 1e-3);
    // A value of 1 must behave like a missing key; only -1 mirrors.
    EXPECT_NEAR(centre(c.quads[0]).y, centre(a.quads[0]).y, 1e-3);
}

TEST_F(ParticleTest, ARunningSceneAdvancesAndDrawsItsEffects) {
    engine::Director& d = engine::Director::get();
    // The director is shared by the whole process, so the switch is turned off again at the end.
    // The checks in between are all EXPECT, which do not leave the test early and skip that.
    d.setParticlesEnabled(true);
    auto scene = engine::Scene::create();
    auto* layer = scene->addChild(std::make_unique<engine::Layer>());
    // Speed 0 keeps the particles on the emitter, so every quad must be centred on the node's
    // position.
    writeFile(dir / "scene.plist", Plist::basic().num("maxParticles", 30).num("speed", 0).xml());
    auto* fx = layer->addChild(ParticleSystem::create("scene.plist"), 100);
    fx->setPosition(240, 160);
    fx->setOpacity(128);
    d.runWithScene(std::move(scene));
    for (int i = 0; i < 30; ++i) d.mainLoop(1.0f / 60);
    // Thirty frames make half a second, at about 30 particles a second; the tolerance of one
    // absorbs frame rounding.
    EXPECT_NEAR(double(fx->particles().size()), 15, 1);
    DrawList list;
    d.buildDrawList(list);
    size_t mine = 0;
    for (auto& q : list.quads) {
        // The list covers the whole scene, so quads of other nodes are passed over.
        if (q.node != fx) continue;
        ++mine;
        EXPECT_NEAR(centre(q).x, 240, 1e-3);
        EXPECT_NEAR(centre(q).y, 160, 1e-3);
        // Applied twice, the opacity would give about 64.
        EXPECT_EQ(q.v[0].a, 128);  // the node's opacity, once
    }
    // Without this count the loop above would also pass when nothing was drawn.
    EXPECT_EQ(mine, fx->particles().size());
    d.setParticlesEnabled(false);
}
