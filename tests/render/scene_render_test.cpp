// Scenes drawn offscreen and probed pixel by pixel: placement, opacity, rotation, z-order, stretch, fade.
#include <cmath>
#include <fstream>

#include "engine/director.h"
#include "engine/menu.h"
#include "engine/particles.h"
#include "render_fixture.h"

namespace {

using render_test::near;
using render_test::Rgba;
using render_test::shootScene;

const Rgba kBlack{0, 0, 0};
const Rgba kRed{255, 0, 0};
const Rgba kGreen{0, 255, 0};
const Rgba kBlue{0, 0, 255};
const Rgba kWhite{255, 255, 255};

class SceneRender : public render_test::RenderTest {};

TEST_F(SceneRender, SpriteFillsItsBoxAndNothingElse) {
    auto scene = engine::Scene::create();
    addSolid(*scene, "box-red.png", 40, 20, kRed, 240, 160);  // view box x 220..260, y 150..170
    auto pic = shootScene(*scene);
    ASSERT_TRUE(pic->ok());
    // The third argument of near is the difference allowed; with 0 the colour must match exactly,
    // so a blended or smoothed edge would fail here.
    EXPECT_TRUE(near(pic->atView(240, 160), kRed, 0));
    // One point inside two opposite corners of the box. Together with the probes two points
    // outside each side, this pins every edge to within a few points: the left edge at 220 lies
    // between 218 (black) and 221 (red).
    EXPECT_TRUE(near(pic->atView(221, 151), kRed, 0));
    EXPECT_TRUE(near(pic->atView(259, 169), kRed, 0));
    for (auto [x, y] :
         {std::pair{218.f, 160.f}, {262.f, 160.f}, {240.f, 148.f}, {240.f, 172.f}, {10.f, 10.f}})
        EXPECT_TRUE(near(pic->atView(x, y), kBlack, 0)) << "at " << x << ", " << y;
}

TEST_F(SceneRender, ViewIsStretchedOverTheWholePictureInXAndY) {
    auto scene = engine::Scene::create();
    // A quarter of the view: x 0..120, y 0..80, drawn from the bottom-left corner.
    addSolid(*scene, "quarter-green.png", 120, 80, kGreen, 60, 40);
    // Only 480 x 320 has the view's own 3:2 shape. The other sizes are taller or wider, so a
    // renderer that kept the proportions and left bars would put the quarter's corner somewhere
    // else and fail.
    struct Case {
        int w, h;
    } cases[] = {{768, 1024}, {480, 320}, {300, 600}, {1000, 200}};
    for (auto c : cases) {
        auto pic = shootScene(*scene, c.w, c.h);
        // The size is asserted, not just expected, because the probes below compute their pixel
        // positions from c.w and c.h.
        ASSERT_EQ(pic->width(), c.w);
        ASSERT_EQ(pic->height(), c.h);
        // For 768 x 1024 this gives qx = 192 and qy = 1024 - 256 = 768, so green covers columns 0
        // to 191 and rows 768 to 1023. All sizes in the table divide by 4, so nothing is lost to
        // integer division.
        int qx = c.w / 4, qy = c.h - c.h / 4;  // the quarter's corner in picture pixels (row 0 at the top)
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        // The probes step two pixels to either side of the corner: down and left of it is green,
        // while crossing the right edge or the top edge gives black.
        EXPECT_TRUE(near(pic->at(qx - 2, qy + 2), kGreen, 0));
        EXPECT_TRUE(near(pic->at(0, c.h - 1), kGreen, 0));
        EXPECT_TRUE(near(pic->at(qx + 2, qy + 2), kBlack, 0));
        EXPECT_TRUE(near(pic->at(qx - 2, qy - 2), kBlack, 0));
    }
}

TEST_F(SceneRender, OpacityBlendsAndCascadesDownTheTree) {
    auto scene = engine::Scene::create();
    // The white background covers the whole 480 x 320 view, so black drawn at partial opacity
    // shows up as a grey that can be measured.
    addSolid(*scene, "op-white-bg.png", 480, 320, kWhite, 240, 160);
    auto* half = addSolid(*scene, "op-black-a.png", 40, 40, kBlack, 100, 160);
    // 128 of 255 is about 0.502, so black over white leaves 255 * 0.498, about 127.
    half->setOpacity(128);
    auto* parent = addSolid(*scene, "op-black-b.png", 40, 40, kBlack, 300, 160);
    parent->setOpacity(128);
    // The child sits in the parent's space: the parent's centre is (20, 20) there.
    auto* child = addSolid(*parent, "op-black-c.png", 10, 10, kBlack, 20, 20);
    // The child's own 128 is multiplied by its parent's: 128 * 128 / 255 is about 64, or 0.25.
    // Over the parent's grey of 127 that leaves about 95. Without the cascade the child would
    // blend at 0.5 and leave about 63, far outside the tolerance of 3.
    child->setOpacity(128);
    auto* hidden = addSolid(*scene, "op-red-hidden.png", 40, 40, kRed, 400, 160);
    hidden->setVisible(false);
    auto pic = shootScene(*scene);
    EXPECT_TRUE(near(pic->atView(100, 160), Rgba{127, 127, 127}, 2));
    // x = 290 is inside the parent (280 to 320) but left of the child (295 to 305), so it reads
    // the parent alone.
    EXPECT_TRUE(near(pic->atView(290, 160), Rgba{127, 127, 127}, 2));
    // The child blends over its parent: white -> half -> a quarter more of black.
    EXPECT_TRUE(near(pic->atView(300, 160), Rgba{96, 96, 96}, 3));
    // The hidden red box would cover this point; white shows that it was skipped.
    EXPECT_TRUE(near(pic->atView(400, 160), kWhite, 0));
}

TEST_F(SceneRender, PositiveRotationTurnsClockwise) {
    auto scene = engine::Scene::create();
    render_test::writeImage("rot-red-blue.png", 100, 20, kRed, kBlue);  // red left half, blue right
    auto* s = scene->addChild(engine::Sprite::create("rot-red-blue.png"));
    s->setPosition(240, 160);
    // The 100 x 20 image covered x 190 to 290 and y 150 to 170; after the turn it covers x 230 to
    // 250 and y 110 to 210.
    s->setRotation(90);
    auto pic = shootScene(*scene);
    // Turned a quarter clockwise, the left (red) end points up and the right (blue) end down.
    EXPECT_TRUE(near(pic->atView(240, 190), kRed, 0));
    EXPECT_TRUE(near(pic->atView(240, 130), kBlue, 0));
    // Both points lie inside the box the image would fill unturned, so black here proves that the
    // rotation was applied to the shape, not just to the colours.
    EXPECT_TRUE(near(pic->atView(270, 160), kBlack, 0));
    EXPECT_TRUE(near(pic->atView(210, 160), kBlack, 0));
}

TEST_F(SceneRender, HigherZDrawsOnTopAndEqualZInArrivalOrder) {
    auto scene = engine::Scene::create();
    // The last argument is the z. Red is added first with the highest z, so drawing in order of
    // arrival alone would leave green on top.
    addSolid(*scene, "z-red.png", 60, 60, kRed, 100, 160, 5);
    addSolid(*scene, "z-green.png", 60, 60, kGreen, 100, 160, 1);  // added later, but below
    addSolid(*scene, "z-blue-a.png", 60, 60, kBlue, 300, 160, 2);
    addSolid(*scene, "z-white-b.png", 60, 60, kWhite, 300, 160, 2);  // same z, added later: on top
    auto pic = shootScene(*scene);
    EXPECT_TRUE(near(pic->atView(100, 160), kRed, 0));
    EXPECT_TRUE(near(pic->atView(300, 160), kWhite, 0));
}

TEST_F(SceneRender, ScaledSpriteInAScaledParentLandsWhereItsTransformSays) {
    auto scene = engine::Scene::create();
    auto* layer = scene->addChild(std::make_unique<engine::Layer>());
    // A design-frame style sprite: 768 x 1024 image scaled by 0.625 x 0.3125 fills the view.
    render_test::writeImage("full-frame.png", 768, 1024, kBlue);
    auto* bg = layer->addChild(engine::Sprite::create("full-frame.png"));
    bg->setPosition(240, 160);
    // 768 * 0.625 = 480 and 1024 * 0.3125 = 320, exactly the view, and centred on it.
    bg->setScale(0.625f, 0.3125f);
    auto pic = shootScene(*scene);
    // These are picture pixels, not view points: the four extreme corners and the middle. A gap of
    // a single pixel at a border caused by rounding would show as black.
    for (auto [x, y] : {std::pair{0, 0}, {767, 0}, {0, 1023}, {767, 1023}, {384, 512}})
        EXPECT_TRUE(near(pic->at(x, y), kBlue, 0)) << x << ", " << y;
}

TEST_F(SceneRender, MissingImageDrawsMagentaAndBlackChecks) {
    auto scene = engine::Scene::create();
    auto* s = scene->addChild(engine::Sprite::create("no-such-image.png"));
    // A failed load still has to give the sprite a texture; the flag on it is read next, so a null
    // must stop the test here.
    ASSERT_NE(s->texture(), nullptr);
    EXPECT_TRUE(s->texture()->placeholder);
    s->setPosition(240, 160);
    s->setScale(4);  // 32 x 32 checks of 8 pixels become 128 x 128 points, 32 per check
    auto pic = shootScene(*scene);
    // The image's top-left check is magenta; its neighbours right and below are black.
    const Rgba kMagenta{255, 0, 255};
    // The box is 128 points wide around (240, 160), so its top-left corner is (176, 224). Adding
    // 16 reaches the middle of the first 32-point check and 48 the middle of the second; y is
    // subtracted because view y grows upwards.
    EXPECT_TRUE(near(pic->atView(176 + 16, 224 - 16), kMagenta, 0));
    EXPECT_TRUE(near(pic->atView(176 + 48, 224 - 16), kBlack, 0));
    EXPECT_TRUE(near(pic->atView(176 + 16, 224 - 48), kBlack, 0));
    EXPECT_TRUE(near(pic->atView(176 + 48, 224 - 48), kMagenta, 0));
    // The loops visit the middle of all 4 x 4 checks. Magenta has a red of 255 and black has 0, so
    // red alone tells them apart, and an alternating pattern must give 8 of 16.
    int magenta = 0;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if (pic->atView(176 + 16 + 32 * i, 224 - 16 - 32 * j).r == 255) ++magenta;
    EXPECT_EQ(magenta, 8);
    EXPECT_TRUE(near(pic->atView(170, 160), kBlack, 0));  // just outside the box
}

TEST_F(SceneRender, MenuItemsDrawLikeSprites) {
    auto scene = engine::Scene::create();
    render_test::writeImage("menu-item-green.png", 30, 30, kGreen);
    auto* menu = scene->addChild(engine::Menu::create());
    // With the menu at the origin, the item's (50, 50) in the menu's space is also (50, 50) in the
    // view, where the probe looks.
    menu->setPosition(0, 0);
    auto* item =
        menu->addItem(engine::MenuItemImage::create("menu-item-green.png", "menu-item-green.png", nullptr));
    item->setPosition(50, 50);
    auto pic = shootScene(*scene);
    EXPECT_TRUE(near(pic->atView(50, 50), kGreen, 0));
}

TEST_F(SceneRender, ParticleEffectsDrawTheirLiveParticlesUnlessHidden) {
    // A steady white spray with the default dot for its texture.
    std::ofstream(render_test::assetFolder() / "render-spray.plist")
        << R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>emitterType</key><real>0</real><key>maxParticles</key><real>40</real><key>duration</key><real>-1</real>
<key>particleLifespan</key><real>2</real><key>angle</key><real>90</real><key>angleVariance</key><real>180</real>
<key>speed</key><real>40</real><key>startParticleSize</key><real>12</real><key>finishParticleSize</key><real>12</real>
<key>startColorRed</key><real>1</real><key>startColorGreen</key><real>1</real><key>startColorBlue</key><real>1</real>
<key>startColorAlpha</key><real>1</real><key>finishColorRed</key><real>1</real><key>finishColorGreen</key><real>1</real>
<key>finishColorBlue</key><real>1</real><key>finishColorAlpha</key><real>1</real>
<key>blendFuncSource</key><integer>770</integer><key>blendFuncDestination</key><integer>771</integer>
</dict></plist>)";
    auto scene = engine::Scene::create();
    auto* holder = scene->addChild(engine::Node::create());
    auto* effect = holder->addChild(engine::ParticleSystem::create("render-spray.plist"));
    ASSERT_TRUE(effect->loaded());
    effect->setPosition(240, 160);
    // Sixty steps make one second, half of the two-second lifespan set in the plist, so the spray
    // is well under way.
    for (int i = 0; i < 60; ++i) effect->advance(1.0f / 60.0f);
    // The effect is not advanced again before the cases run, so this count stays the exact number
    // of quads to expect: one for each live particle.
    const size_t live = effect->particles().size();
    ASSERT_GT(live, 0u);
    struct Case {
        const char* what;
        bool effectVisible, holderVisible;
        int holderOpacity;
        size_t quads;
    } cases[] = {
        {"shown", true, true, 255, live},
        {"hidden", false, true, 255, 0},
        {"parent hidden", true, false, 255, 0},
        {"parent transparent", true, true, 0, 0},
    };
    for (const auto& c : cases) {
        // Each case sets all three properties, so nothing carries over from the case before.
        effect->setVisible(c.effectVisible);
        holder->setVisible(c.holderVisible);
        holder->setOpacity(c.holderOpacity);
        // appendSceneQuads adds to the list it is given, so a fresh list is needed for each count.
        engine::DrawList list;
        engine::appendSceneQuads(*scene, list);
        EXPECT_EQ(list.quads.size(), c.quads) << c.what;
    }
    // The last case left the holder at opacity 0; without this the picture would be black.
    holder->setOpacity(255);
    holder->setVisible(true);
    effect->setVisible(true);
    auto pic = shootScene(*scene);
    int lit = 0;
    // Every second pixel in both directions is enough, since a particle 12 points wide spans many
    // pixels. The sum of 30 ignores near-black.
    for (int y = 0; y < pic->height(); y += 2)
        for (int x = 0; x < pic->width(); x += 2)
            if (pic->at(x, y).r + pic->at(x, y).g + pic->at(x, y).b > 30) ++lit;
    EXPECT_GT(lit, 0);
}

TEST_F(SceneRender, EmptySpritesAndPlainNodesDrawNothingButTheirChildren) {
    auto scene = engine::Scene::create();
    auto* empty = scene->addChild(engine::Sprite::create());
    empty->setPosition(100, 100);
    auto* group = scene->addChild(engine::Node::create());
    // A content size alone must not produce a quad; the group has one but no picture.
    group->setContentSize(engine::Size(50, 50));
    addSolid(*empty, "inside-empty.png", 10, 10, kRed, 0, 0);
    addSolid(*group, "inside-group.png", 10, 10, kGreen, 0, 0);
    engine::DrawList list;
    engine::appendSceneQuads(*scene, list);
    ASSERT_EQ(list.quads.size(), 2u);
    // The quads are matched by node: they belong to the two children, in the order their parents
    // were added to the scene.
    EXPECT_EQ(list.quads[0].node, empty->children()[0].get());
    EXPECT_EQ(list.quads[1].node, group->children()[0].get());
}

// The director's own draw list: the running scene under the fade's black quad.
class FadeRender : public render_test::RenderTest {};

TEST_F(FadeRender, FadeIsBlackAtItsMidpointAndShowsEachSceneOnItsSide) {
    auto& director = engine::Director::get();
    auto first = engine::Scene::create();
    addSolid(*first, "fade-white.png", 480, 320, kWhite, 240, 160);
    auto second = engine::Scene::create();
    addSolid(*second, "fade-green.png", 480, 320, kGreen, 240, 160);
    director.runWithScene(std::move(first));
    director.replaceSceneWithFade(1.0f, std::move(second));
    director.mainLoop(1.0f / 60.0f);  // applies the replacement: the fade begins
    // Builds the director's list anew on each call and returns the colour at the centre of the
    // view, which both scenes cover fully.
    auto probe = [&] {
        engine::DrawList list;
        director.buildDrawList(list);
        return render_test::shoot(list)->atView(240, 160);
    };
    // The frame that applies the replacement does not move the fade on: the first scene is still
    // at full brightness, and the counts below start from here.
    EXPECT_TRUE(near(probe(), kWhite, 0));
    for (int i = 0; i < 15; ++i) director.mainLoop(1.0f / 60.0f);  // a quarter: half black over white
    EXPECT_TRUE(near(probe(), Rgba{127, 127, 127}, 3));
    for (int i = 0; i < 15; ++i) director.mainLoop(1.0f / 60.0f);  // the midpoint
    EXPECT_TRUE(near(probe(), kBlack, 1));
    for (int i = 0; i < 15; ++i) director.mainLoop(1.0f / 60.0f);  // three quarters: half black over green
    EXPECT_TRUE(near(probe(), Rgba{0, 127, 0}, 3));
    // 15 + 15 + 15 + 16 is 61 frames, one more than the fade's second needs, so that rounding in
    // the summed 1/60 steps cannot leave it unfinished.
    for (int i = 0; i < 16; ++i) director.mainLoop(1.0f / 60.0f);
    EXPECT_FALSE(director.isTransitioning());
    EXPECT_TRUE(near(probe(), kGreen, 0));
    // The director is shared through get(), so the scene run here is not left behind in it.
    director.reset();
}

}  // namespace
