// Dragging the spa tools over the face: what each tool picks up, changes on every move and leaves on release.
#include <tuple>

#include "spa_support.h"

namespace spa_test {
namespace {

// The index counts from 0 while the comments count pages from 1: tp(2, "shower") gives
// "treatmentPages[2].shower", which belongs to page 3.
std::string tp(int i, const char* field) { return "treatmentPages[" + std::to_string(i) + "]." + field; }
std::string drop(int i) { return "waterDrops[" + std::to_string(i) + "]"; }

// Touches are given in design coordinates, while node positions are read in view coordinates.
// Expected places that follow a finger therefore go through viewOf(), and bare pairs such as
// {2000, 2000} are view coordinates already.
class SpaGestures : public SpaTest {
protected:
    // Where a touch must be for a tool's tip, held at `offset` from the finger, to lie on `target`'s centre.
    engine::Vec2 fingerForTip(const std::string& target, float dx, float dy) {
        // The offset is subtracted because the tip lies at finger + offset. For a target centred
        // on (300, 600) and an offset of (-145, -45) the finger goes to (445, 645), which puts the
        // tip back on (300, 600).
        engine::Vec2 c = centreOf(target);
        return {c.x - dx, c.y - dy};
    }
    engine::Vec2 viewOf(engine::Vec2 design) { return toView(design.x, design.y); }
    // The default tolerance suits fixed resting places; callers pass 1e-2 where the expected
    // position comes from a touch.
    void expectAtView(const std::string& name, engine::Vec2 view, float tolerance = 1e-3f) {
        engine::Node* n = node(name);
        if (!n) return;
        EXPECT_NEAR(n->position().x, view.x, tolerance) << name;
        EXPECT_NEAR(n->position().y, view.y, tolerance) << name;
    }
    // The two pictures are switched separately, and page 1's shower shows both at once, so one
    // check would not imply the other.
    void expectEyesOpen() {
        EXPECT_TRUE(visible("openEyes"));
        EXPECT_FALSE(visible("closedEyes"));
    }
    // The arrows are excluded so that a touch on the face cannot land on one of them instead.
    engine::Vec2 onFace(int i) { return pointIn({tp(i, "faceMask")}, {"nextArrow", "prevArrow"}); }
    // Where a cleaning page's applier is picked up: the soap tray on page 1, the bottle on the others.
    engine::Vec2 applierGrip(int i) { return centreOf(tp(i, "product")); }

    // Fills page i's mask and records it as done (86 moves), the page already on screen.
    void completeMask(int i) {
        // Both points are read before the touch, because picking the applier up can move or change
        // the nodes they are measured from.
        engine::Vec2 grip = applierGrip(i), face = onFace(i);
        sim.down(grip.x, grip.y);
        for (int k = 0; k < 86; ++k) sim.move(face.x, face.y);
        sim.up(face.x, face.y);
        // Lets the applier finish its slide home, so that whatever the caller grips next is at
        // rest.
        sim.wait(0.4);
        // A failed ASSERT here leaves only this helper; the calling test goes on.
        ASSERT_TRUE(stateFlag(page(i, "maskDone"))) << i;
    }
    // Shower moves over page i's mask; returns nothing, leaves the finger up.
    void shower(int i, int moves, engine::Vec2 at) {
        engine::Vec2 s = centreOf(tp(i, "shower"));
        sim.down(s.x, s.y);
        // With `at` on the mask each move wets the drops by 3, so three moves leave them at 9.
        for (int k = 0; k < moves; ++k) sim.move(at.x, at.y);
        sim.up(at.x, at.y);
        sim.wait(0.4);
    }
    // Captures the screen's direct children only, in their order, so a node that is added, removed
    // or reordered also makes two snapshots differ. Tuples bring the element-wise comparison that
    // EXPECT_EQ needs.
    std::vector<std::tuple<std::string, float, float, int, bool, float, float, int>> snapshot() {
        std::vector<std::tuple<std::string, float, float, int, bool, float, float, int>> out;
        for (auto& c : sim.screen()->children())
            out.emplace_back(c->name(), c->position().x, c->position().y, c->opacity(), c->isVisible(),
                             c->scaleX(), c->scaleY(), c->localZOrder());
        return out;
    }
};

TEST_F(SpaGestures, ATouchOnEmptyScreenChangesNothing) {
    openSpa();
    auto before = snapshot();
    size_t from = mark();
    // The touch starts on an empty spot and then crosses the middle of the screen: what a drag
    // does is settled where it begins, so passing over things later picks nothing up. The
    // comparison is exact, so it also requires an idle spa to have nothing in motion.
    sim.down(700, 950);
    sim.move(400, 500);
    sim.move(300, 480);
    sim.up(300, 480);
    sim.frames(1);
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(stateInt("activeTool"), 0);
    EXPECT_TRUE(records(from, "sound").empty());
}

TEST_F(SpaGestures, TheSoapShowsUnderTheFingerAndVanishesWhereItIsLifted) {
    openSpa();
    engine::Vec2 tray = centreOf(tp(0, "product"));
    sim.down(tray.x, tray.y);
    EXPECT_EQ(stateInt("activeTool"), 1);
    // The tray shows its empty picture only while the soap is out; the release below puts the full
    // one back.
    EXPECT_EQ(image(tp(0, "product")), "shop_box_empty.png");
    EXPECT_TRUE(visible(tp(0, "applier")));
    EXPECT_EQ(node(tp(0, "applier"))->localZOrder(), 500);
    expectAtView(tp(0, "applier"), viewOf(tray), 1e-2f);

    sim.up(tray.x, tray.y);
    EXPECT_EQ(stateInt("activeTool"), 0);
    EXPECT_EQ(image(tp(0, "product")), "shop_tray.png");
    EXPECT_FALSE(visible(tp(0, "applier")));
    expectEyesOpen();
}

// 85 moves fill a mask, the 85th raises the stars, the 86th records it; moves beside the mask do nothing.
TEST_F(SpaGestures, EachApplierFillsItsMaskOnlyWhileTheFingerIsOnIt) {
    openSpa();
    // The four pages are worked through in one scene, so masks finished earlier stay done and
    // effects they raised may still be on screen.
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE("page " + std::to_string(i + 1));
        if (i > 0) {
            pressArrow("nextArrow");
            sim.wait(0.4);
        }
        const std::string mask = tp(i, "faceMask");
        // Page 3's applier is taken by the applier itself, the other lotions by their bottle.
        engine::Vec2 grip = i == 2 ? centreOf(tp(i, "applier")) : applierGrip(i);
        engine::Vec2 face = onFace(i);
        engine::Vec2 beside = pointLeftOf({mask});
        // The tool number that the touch must select, by page index; the numbers follow no regular
        // step.
        const int tools[] = {1, 4, 7, 101};

        sim.down(grip.x, grip.y);
        ASSERT_EQ(stateInt("activeTool"), tools[i]);
        // Carrying the applier is enough to close the eyes and move the picture, but the mask
        // gains nothing until the finger lies on it.
        sim.move(beside.x, beside.y);
        EXPECT_EQ(opacity(mask), 0);
        expectAtView(tp(i, "applier"), viewOf(beside), 1e-2f);
        EXPECT_EQ(node(mask)->localZOrder(), 3);
        EXPECT_TRUE(visible("closedEyes"));

        // Taken as a baseline because earlier pages may have left star effects behind; only the
        // increase counts.
        int stars = particleCount("Clean Stars.plist");
        // Each move adds 3: 84 moves give 252, the 85th gives 255 and raises the stars. The done
        // flag follows one move later, when the mask is found already full, and further moves must
        // raise no second burst.
        for (int k = 0; k < 84; ++k) sim.move(face.x, face.y);
        EXPECT_EQ(opacity(mask), 252);
        EXPECT_EQ(particleCount("Clean Stars.plist"), stars);
        sim.move(face.x, face.y);
        EXPECT_EQ(opacity(mask), 255);
        EXPECT_EQ(particleCount("Clean Stars.plist"), stars + 1);
        EXPECT_FALSE(stateFlag(page(i, "maskDone")));
        sim.move(face.x, face.y);
        EXPECT_TRUE(stateFlag(page(i, "maskDone")));
        sim.move(face.x, face.y);
        EXPECT_EQ(opacity(mask), 255);
        EXPECT_EQ(particleCount("Clean Stars.plist"), stars + 1);

        sim.up(face.x, face.y);
        EXPECT_EQ(stateInt("activeTool"), 0);
        expectEyesOpen();
        sim.wait(0.4);
        // Page 1 is left out because its soap vanishes on release, while the lotion appliers slide
        // back to a common resting place.
        if (i > 0) expectAtView(tp(i, "applier"), toView(225.2351f, 100.7142f));
    }
    EXPECT_EQ(opacity("dirtyFace"), 255);
}

TEST_F(SpaGestures, TheShowerRinsesTheMaskAndWetsEveryDrop) {
    openSpa();
    // The mask must be at its full 255 first, or there would be nothing to rinse and the count to
    // 0 below would not hold.
    completeMask(0);
    const std::string mask = tp(0, "faceMask");
    engine::Vec2 face = onFace(0);
    engine::Vec2 s = centreOf(tp(0, "shower"));
    sim.down(s.x, s.y);
    EXPECT_EQ(stateInt("activeTool"), 2);
    EXPECT_EQ(node("showerInHand")->localZOrder(), 550);
    EXPECT_EQ(node(tp(0, "showerWater"))->localZOrder(), 500);
    // The touch only selects the shower; the picture in the hand appears with the first move.
    EXPECT_FALSE(visible("showerInHand"));

    // Beside the mask the shower is carried but wets and rinses nothing.
    engine::Vec2 beside = pointLeftOf({mask});
    sim.move(beside.x, beside.y);
    EXPECT_TRUE(visible("showerInHand"));
    EXPECT_EQ(opacity(mask), 255);
    for (int d = 0; d < 10; ++d) EXPECT_EQ(opacity(drop(d)), 0);

    sim.move(face.x, face.y);
    EXPECT_FALSE(visible(tp(0, "shower")));
    EXPECT_TRUE(visible("showerInHand"));
    // Shower head and water hang at their own offsets from the finger, (-40, +45) and (-81, +78),
    // so that the water leaves the head instead of starting under the finger.
    expectAtView("showerInHand", viewOf({face.x - 40, face.y + 45}), 1e-2f);
    expectAtView(tp(0, "showerWater"), viewOf({face.x - 81, face.y + 78}), 1e-2f);
    EXPECT_TRUE(visible("closedEyes"));
    // Page 1's shower leaves the open eyes showing beneath the closed ones; page 2's hides them.
    EXPECT_TRUE(visible("openEyes"));
    EXPECT_EQ(opacity(mask), 252);

    // Drops rise by 3 and jump to 255 once above 244; the mask thins to exactly 0.
    for (int k = 2; k <= 86; ++k) {
        sim.move(face.x, face.y);
        const int want = k <= 82 ? 3 * k : 255;
        if (k < 80 || k > 84) continue;
        for (int d = 0; d < 10; ++d) ASSERT_EQ(opacity(drop(d)), want) << "move " << k << " drop " << d;
    }
    EXPECT_EQ(opacity(mask), 0);
    // One finished mask is not enough for the dirt to give way, even with the shower running over
    // the face.
    EXPECT_EQ(opacity("dirtyFace"), 255);

    sim.up(face.x, face.y);
    EXPECT_TRUE(visible(tp(0, "shower")));
    EXPECT_FALSE(visible("showerInHand"));
    // The water is parked outside the view at once, while the shower itself slides home and needs
    // the wait below.
    expectAtView(tp(0, "showerWater"), {2000, 2000});
    EXPECT_EQ(stateInt("activeTool"), 0);
    expectEyesOpen();
    sim.wait(0.4);
    expectAtView(tp(0, "shower"), toView(400, 85));
}

TEST_F(SpaGestures, TheSecondPagesShowerAlsoHidesTheOpenEyes) {
    openSpa();
    pressArrow("nextArrow");
    sim.wait(0.4);
    engine::Vec2 s = centreOf(tp(1, "shower")), face = onFace(1);
    sim.down(s.x, s.y);
    EXPECT_EQ(stateInt("activeTool"), 5);
    sim.move(face.x, face.y);
    EXPECT_FALSE(visible("openEyes"));
    EXPECT_TRUE(visible("closedEyes"));
    // The drops are not part of a page: page 2's shower wets the same ten that page 1's does, and
    // one move has brought the last of them to 3.
    EXPECT_EQ(opacity(drop(9)), 3);
    sim.up(face.x, face.y);
    expectEyesOpen();
}

TEST_F(SpaGestures, TheShowerSoundLoopsOncePerDragAndStopsByItsHandle) {
    openSpa();
    engine::Vec2 s = centreOf(tp(0, "shower")), face = onFace(0);
    size_t from = mark();
    sim.down(s.x, s.y);
    // The loop belongs to the first move over the face, not to the touch that picks the shower up.
    EXPECT_TRUE(soundCalls(from, "playEffect").empty());
    for (int k = 0; k < 5; ++k) {
        sim.move(face.x, face.y);
        // A frame runs after each move, so a loop started anew per move or per frame would show up
        // as a second play.
        sim.frames(1);
    }
    auto plays = soundCalls(from, "playEffect");
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].value("file", ""), "Shower.mp3");
    EXPECT_TRUE(plays[0].value("loop", false));
    // The fallbacks differ, -1 for a play and -2 for a stop, so two records that both lack a
    // handle cannot pass as a match.
    const int64_t handle = plays[0].value("handle", int64_t(-1));
    EXPECT_TRUE(stateFlag(page(0, "showerSoundOn")));
    EXPECT_EQ(stateInt(page(0, "showerSoundId")), handle);
    EXPECT_TRUE(soundCalls(from, "stopEffect").empty());

    sim.up(face.x, face.y);
    auto stops = soundCalls(from, "stopEffect");
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_EQ(stops[0].value("handle", int64_t(-2)), handle);
    EXPECT_FALSE(stateFlag(page(0, "showerSoundOn")));

    // A second drag starts a loop of its own.
    sim.wait(0.4);
    // A new mark keeps the first drag's play and stop out of the counts. The old point `s` can be
    // reused because the shower has slid back to where it was measured.
    from = mark();
    sim.down(s.x, s.y);
    sim.move(face.x, face.y);
    sim.move(face.x, face.y);
    plays = soundCalls(from, "playEffect");
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_NE(plays[0].value("handle", int64_t(-1)), handle);
    sim.up(face.x, face.y);
    EXPECT_EQ(soundCalls(from, "stopEffect").size(), 1u);
}

TEST_F(SpaGestures, LeavingWithTheShowerInHandStopsItsLoop) {
    openSpa();
    engine::Vec2 s = centreOf(tp(0, "shower")), face = onFace(0);
    size_t from = mark();
    sim.down(s.x, s.y);
    sim.move(face.x, face.y);
    sim.frames(1);
    auto plays = soundCalls(from, "playEffect");
    ASSERT_EQ(plays.size(), 1u);
    sim.key("back");  // the finger is still down
    sim.frames(2);
    ASSERT_EQ(sim.screenClass(), "Level_Screen");
    auto stops = soundCalls(from, "stopEffect");
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_EQ(stops[0].value("handle", int64_t(-2)), plays[0].value("handle", int64_t(-1)));
    // The finger is lifted on the next screen. The loop was stopped when the spa was left, and
    // this late release must not stop it a second time.
    sim.up(face.x, face.y);
    EXPECT_EQ(soundCalls(from, "stopEffect").size(), 1u);
}

TEST_F(SpaGestures, WithSoundOffTheShowerIsSilentAndStopsNothing) {
    // Set before the spa is opened, so that the scene runs with sound off from its start.
    ASSERT_TRUE(sim.set("MUSIC", 0));
    openSpa();
    engine::Vec2 s = centreOf(tp(0, "shower")), face = onFace(0);
    size_t from = mark();
    sim.down(s.x, s.y);
    sim.move(face.x, face.y);
    // The flag stays false because no loop was started, and the release makes no stop call either.
    EXPECT_FALSE(stateFlag(page(0, "showerSoundOn")));
    sim.up(face.x, face.y);
    EXPECT_TRUE(soundCalls(from, "playEffect").empty());
    EXPECT_TRUE(soundCalls(from, "stopEffect").empty());
    // Wetting does not depend on sound.
    EXPECT_EQ(opacity(drop(0)), 3);
}

// The dirt gives way only once all four masks are done, by 4 a move, to exactly 0.
TEST_F(SpaGestures, TheDirtWashesOffOnlyAfterAllFourMasks) {
    openSpa();
    for (int i = 0; i < 3; ++i) {
        if (i > 0) {
            pressArrow("nextArrow");
            sim.wait(0.4);
        }
        completeMask(i);
    }
    engine::Vec2 dirt = pointIn({"dirtyFace"}, {"nextArrow", "prevArrow"});
    // Page 3's shower is tried with three masks done: five moves would take 20 off the dirt if
    // three were enough, yet it stays at 255.
    shower(2, 5, dirt);
    EXPECT_EQ(opacity("dirtyFace"), 255);

    pressArrow("nextArrow");
    sim.wait(0.4);
    completeMask(3);
    engine::Vec2 s = centreOf(tp(3, "shower"));
    sim.down(s.x, s.y);
    // 63 moves of 4 take 252 off 255 and leave 3. The next step would go below zero, so the value
    // is held at 0, and one more move shows that it stays there.
    for (int k = 0; k < 63; ++k) sim.move(dirt.x, dirt.y);
    EXPECT_EQ(opacity("dirtyFace"), 3);
    sim.move(dirt.x, dirt.y);
    EXPECT_EQ(opacity("dirtyFace"), 0);
    sim.move(dirt.x, dirt.y);
    EXPECT_EQ(opacity("dirtyFace"), 0);
    sim.up(dirt.x, dirt.y);

    // Any cleaning page's shower washes, also after turning back.
    pressArrow("prevArrow");
    // Turning the page does not bring the dirt back.
    EXPECT_EQ(opacity("dirtyFace"), 0);
}

TEST_F(SpaGestures, TheTowelDriesEveryDropWhereverItGoes) {
    openSpa();
    engine::Vec2 face = onFace(0);
    // Three moves leave each drop at 9, which the towel needs exactly three moves to dry.
    shower(0, 3, face);
    ASSERT_EQ(opacity(drop(0)), 9);

    engine::Vec2 t = centreOf(tp(0, "towel"));
    size_t from = mark();
    sim.down(t.x, t.y);
    EXPECT_EQ(stateInt("activeTool"), 3);
    // The towel sounds and sits under the finger on the touch itself, while the shower waits for
    // its first move to do either.
    EXPECT_EQ(effectsPlayed(from), std::vector<std::string>{"towel touch.mp3"});
    EXPECT_TRUE(visible("closedEyes"));
    EXPECT_EQ(node(tp(0, "towelInHand"))->localZOrder(), 500);
    expectAtView(tp(0, "towelInHand"), viewOf(t), 1e-2f);

    // Far from the face.
    const engine::Vec2 away{700, 950};
    const int stars = particleCount("Clean Stars.plist");
    // The towel takes 3 off each wet drop per move, whatever it lies over: 9 becomes 6, then 3,
    // then 0. Stars come only on the move that reaches 0.
    sim.move(away.x, away.y);
    expectAtView(tp(0, "towelInHand"), viewOf(away), 1e-2f);
    sim.move(away.x, away.y);
    for (int d = 0; d < 10; ++d) EXPECT_EQ(opacity(drop(d)), 3);
    EXPECT_EQ(particleCount("Clean Stars.plist"), stars);
    sim.move(away.x, away.y);
    for (int d = 0; d < 10; ++d) EXPECT_EQ(opacity(drop(d)), 0);
    // One effect per drop that reached 0; only the newest is held by the member.
    EXPECT_EQ(particleCount("Clean Stars.plist"), stars + 10);
    int named = 0;
    for (auto& c : sim.screen()->children()) named += c->name() == "cleanStars";
    EXPECT_EQ(named, 1);
    // The children are walked in order and the last match is kept, so this ends as the star effect
    // added most recently.
    engine::Node* newest = nullptr;
    for (auto& c : sim.screen()->children())
        if (c->type() == engine::NodeType::Particle &&
            static_cast<engine::ParticleSystem*>(c.get())->file() == "Clean Stars.plist")
            newest = c.get();
    EXPECT_EQ(node("cleanStars"), newest);
    EXPECT_EQ(node("cleanStars")->localZOrder(), 100);
    // The stars appear at one fixed place on the face, not at the drop that has dried.
    expectAtView("cleanStars", toView(384, 490));

    // The drops are at 0 already, so a further move raises no more stars.
    sim.move(away.x, away.y);
    EXPECT_EQ(particleCount("Clean Stars.plist"), stars + 10);

    // The towel falls straight down from where it was let go, so its x at release is also its
    // final x.
    const float x = node(tp(0, "towelInHand"))->position().x;
    sim.up(away.x, away.y);
    EXPECT_EQ(stateInt("activeTool"), 0);
    expectEyesOpen();
    sim.wait(0.4);
    expectAtView(tp(0, "towelInHand"), {x, -1000 * kScaleY});
}

TEST_F(SpaGestures, TheLotionPagesTowelsDropLessFar) {
    openSpa();
    pressArrow("nextArrow");
    sim.wait(0.4);
    engine::Vec2 t = centreOf(tp(1, "towel"));
    sim.down(t.x, t.y);
    EXPECT_EQ(stateInt("activeTool"), 6);
    sim.move(500, 500);
    sim.up(500, 500);
    sim.wait(0.4);
    // The x of the release is kept here too, but the fall ends at -600, where page 1's towel goes
    // on to -1000.
    expectAtView(tp(1, "towelInHand"), {500 * kScaleX, -600 * kScaleY}, 1e-2f);
}

// Play keeps all drops equally wet, so unequal drops are set up directly to show where a pass stops.
TEST_F(SpaGestures, ATowelPassStopsAtTheFirstDryDrop) {
    openSpa();
    // Drops 0 to 2 lose 3 and come to 6. Drop 3 is dry and ends the pass, so drops 4 to 9 keep
    // their 9.
    for (int d = 0; d < 10; ++d) node(drop(d))->setOpacity(d == 3 ? 0 : 9);
    engine::Vec2 t = centreOf(tp(0, "towel"));
    sim.down(t.x, t.y);
    sim.move(600, 600);
    sim.up(600, 600);
    const int want[10] = {6, 6, 6, 0, 9, 9, 9, 9, 9, 9};
    for (int d = 0; d < 10; ++d) EXPECT_EQ(opacity(drop(d)), want[d]) << d;
}

TEST_F(SpaGestures, TweezersPluckEveryHairTheirTipMeetsAndPinchEachTime) {
    openSpa();
    turnTo(5);
    // The other tool is excluded because the two may overlap, and a touch on the shared part could
    // pick up the wrong one.
    engine::Vec2 grip = pointIn({"tweezers"}, {"pimpleRemover"});
    engine::Vec2 finger = fingerForTip("eyebrowHairs[0]", -145, -45);
    size_t from = mark();
    sim.down(grip.x, grip.y);
    EXPECT_EQ(stateInt("activeTool"), 999);
    EXPECT_EQ(node("tweezers")->localZOrder(), 500);

    sim.move(finger.x, finger.y);
    // The picture and its tip are separate nodes with different offsets from the finger, and it is
    // the tip's box that decides which hairs are met.
    expectAtView("tweezers", viewOf({finger.x - 70, finger.y - 60}), 1e-2f);
    expectAtView("tweezersTip", viewOf(centreOf("eyebrowHairs[0]")), 1e-2f);
    EXPECT_TRUE(visible("closedEyes"));
    int met = 0;
    for (int h = 0; h < 8; ++h) {
        const std::string hair = "eyebrowHairs[" + std::to_string(h) + "]";
        // How many hairs the tip covers depends on the layout, so the test works it out from the
        // boxes instead of fixing a number. Each hair met gets two actions, one sound and one
        // pinch on the tweezers.
        const bool meets = box("tweezersTip").intersectsRect(box(hair));
        met += meets;
        EXPECT_EQ(node(hair)->numberOfRunningActions(), meets ? 2 : 0) << hair;
    }
    ASSERT_GE(met, 1);
    EXPECT_EQ(countEffects(from, "Twizzer.mp3"), met);
    EXPECT_EQ(node("tweezers")->numberOfRunningActions(), met);

    // Lingering on the hair: it reacts again, and a new pinch starts.
    sim.move(finger.x, finger.y);
    EXPECT_EQ(countEffects(from, "Twizzer.mp3"), 2 * met);
    EXPECT_EQ(node("tweezers")->numberOfRunningActions(), 2 * met);
    EXPECT_EQ(node("eyebrowHairs[0]")->numberOfRunningActions(), 4);

    // The pinch changes the picture only when its action is stepped, which takes a frame. After
    // 0.3 s all the pinches have ended and the tweezers are open again.
    sim.frames(1);
    EXPECT_EQ(image("tweezers"), "spasection_twizzer_close.png");
    sim.wait(0.3);
    EXPECT_EQ(image("tweezers"), "spasection_twizzer_open.png");
    EXPECT_EQ(node("tweezers")->numberOfRunningActions(), 0);
    sim.wait(1.3);
    // The hair's end point is in view coordinates below the screen, and it is reached while the
    // finger is still down.
    expectAtView("eyebrowHairs[0]", {200, -500});
    EXPECT_FLOAT_EQ(node("eyebrowHairs[0]")->rotation(), 500);

    sim.up(finger.x, finger.y);
    expectEyesOpen();
    EXPECT_EQ(stateInt("activeTool"), 0);
    sim.wait(0.4);
    expectAtView("tweezers", toView(230, 80));
}

TEST_F(SpaGestures, TheRemoverPopsEveryPimpleItsTipMeets) {
    openSpa();
    turnTo(5);
    engine::Vec2 grip = pointIn({"pimpleRemover"}, {"tweezers"});
    // The remover's tip has its own offset, (-165, -20), so the finger is placed by that and not
    // by the picture's (-50, -50).
    engine::Vec2 finger = fingerForTip("pimples[0]", -165, -20);
    size_t from = mark();
    sim.down(grip.x, grip.y);
    EXPECT_EQ(stateInt("activeTool"), 100);
    EXPECT_EQ(node("pimpleRemover")->localZOrder(), 500);
    sim.move(finger.x, finger.y);
    expectAtView("pimpleRemover", viewOf({finger.x - 50, finger.y - 50}), 1e-2f);
    expectAtView("removerTip", viewOf(centreOf("pimples[0]")), 1e-2f);
    EXPECT_FALSE(visible("openEyes"));
    EXPECT_TRUE(visible("closedEyes"));
    int met = 0;
    for (int i = 0; i < 9; ++i)
        met += box("removerTip").intersectsRect(box("pimples[" + std::to_string(i) + "]"));
    // Without this, a tip that missed everything would satisfy the counts below with 0 sounds.
    ASSERT_GE(met, 1);
    EXPECT_EQ(countEffects(from, "Pimple Burst.mp3"), met);
    EXPECT_EQ(node("pimples[0]")->numberOfRunningActions(), 1);

    sim.wait(0.6);
    EXPECT_EQ(node("pimples[0]")->scaleX(), 0);
    EXPECT_EQ(node("pimples[0]")->scaleY(), 0);
    // A popped pimple under the tip still reacts.
    sim.move(finger.x, finger.y);
    // Shrinking to scale 0 does not take a pimple out of the hit test: if one was met, the count
    // goes from 1 to 2.
    EXPECT_EQ(countEffects(from, "Pimple Burst.mp3"), 2 * met);

    sim.up(finger.x, finger.y);
    expectEyesOpen();
    sim.wait(0.4);
    expectAtView("pimpleRemover", toView(570, 100));
}

// Each test starts on page 6 with both slices on the tray. The slices and the eyes share their
// indices: slice i counts as laid only on eye i.
class SpaCucumbers : public SpaGestures {
protected:
    void SetUp() override {
        SpaGestures::SetUp();
        openSpa();
        turnTo(6);
    }
    std::string slice(int i) { return "cucumberSlices[" + std::to_string(i) + "]"; }
    // Keeps clear of the other slice, which is 1 - i, and of the steamer, so that the touch cannot
    // pick up a neighbour.
    engine::Vec2 grip(int i) { return pointIn({slice(i)}, {slice(1 - i), "steamer"}); }
    engine::Vec2 eye(int i) { return centreOf("eyeTargets[" + std::to_string(i) + "]"); }
    bool removalPending() {
        int n = 0;
        // The removal is a named timer. Asking about it also checks that it is never scheduled
        // twice.
        for (auto& t : sim.timers()) n += t == "flowerRemove";
        EXPECT_LE(n, 1);
        return n == 1;
    }
    // Slice i is tool 11 + i. No time is run here, so the caller decides how much of the removal's
    // delay has passed.
    void place(int i) {
        engine::Vec2 g = grip(i), e = eye(i);
        sim.down(g.x, g.y);
        ASSERT_EQ(stateInt("activeTool"), 11 + i);
        sim.move(e.x, e.y);
        sim.up(e.x, e.y);
    }
};

TEST_F(SpaCucumbers, OneSliceOnItsEyeNeverStartsTheRemoval) {
    place(0);
    EXPECT_TRUE(visible("slicesOnEyes[0]"));
    // A covered eye is marked by its target's opacity dropping to 0; the other target still shows
    // 255.
    EXPECT_EQ(opacity("eyeTargets[0]"), 0);
    EXPECT_EQ(opacity("eyeTargets[1]"), 255);
    EXPECT_EQ(node(slice(0))->scaleX(), 0);
    // Shown again at its tray place on release, but at scale 0.
    EXPECT_TRUE(visible(slice(0)));
    expectAtView(slice(0), toView(180, 105));
    EXPECT_FALSE(removalPending());
    // Longer than the 3 s the removal takes, so one that had been started by mistake would have
    // finished by now.
    sim.wait(4);
    EXPECT_FALSE(stateFlag("cucumbersDone"));
    EXPECT_FALSE(removalPending());
}

TEST_F(SpaCucumbers, ASliceOnTheWrongEyeGoesBackToTheTray) {
    engine::Vec2 g = grip(0), e = eye(1);
    sim.down(g.x, g.y);
    sim.move(e.x, e.y);
    expectAtView(slice(0), viewOf(e), 1e-2f);
    EXPECT_EQ(opacity("eyeTargets[1]"), 255);
    EXPECT_FALSE(visible("slicesOnEyes[1]"));
    sim.up(e.x, e.y);
    expectAtView(slice(0), toView(180, 105));
    // A slice that was not laid keeps its size and jumps back without a slide, so nothing has to
    // be waited for.
    EXPECT_FLOAT_EQ(node(slice(0))->scaleX(), kScaleX);
    EXPECT_EQ(node(slice(0))->numberOfRunningActions(), 0);
}

// The second slice starts the removal on the very move that lays it; 3 s later the drag is over.
TEST_F(SpaCucumbers, TheSecondSliceStartsTheRemovalWhichEndsTheDrag) {
    place(0);
    engine::Vec2 g = grip(1), e = eye(1);
    sim.down(g.x, g.y);
    sim.move(e.x, e.y);
    EXPECT_TRUE(removalPending());
    EXPECT_TRUE(visible("slicesOnEyes[1]"));
    EXPECT_FALSE(visible(slice(1)));
    // Parked far off in view coordinates while hidden, until the removal or the release gives it a
    // place again.
    expectAtView(slice(1), {10000, 10000});

    // A repeated request keeps the first one and its time.
    sim.wait(1.5);
    // The first request was made at 0 s and this move repeats it at 1.5 s. At 2.9 s nothing has
    // happened yet, and at 3.1 s the removal is done; a restarted delay would have run until 4.5
    // s.
    sim.move(e.x, e.y);
    EXPECT_TRUE(removalPending());
    sim.wait(1.4);
    EXPECT_FALSE(stateFlag("cucumbersDone"));
    sim.wait(0.2);
    EXPECT_TRUE(stateFlag("cucumbersDone"));
    EXPECT_FALSE(removalPending());
    EXPECT_EQ(stateInt("activeTool"), 0);
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(visible(slice(i)));
        EXPECT_EQ(node(slice(i))->scaleX(), 0);
    }
    // The 1000 is taken off after scaling, so it is a distance in view coordinates while the tray
    // place is scaled.
    expectAtView(slice(0), {215 * kScaleX, 100 * kScaleY - 1000});
    expectAtView(slice(1), {245 * kScaleX, 80 * kScaleY - 1000});

    // The finger is still down, but the drag has ended: moves and the release change nothing.
    sim.move(300, 300);
    sim.up(300, 300);
    expectAtView(slice(1), {245 * kScaleX, 80 * kScaleY - 1000});
    sim.wait(1.0);
    // The slices on the eyes slide down and keep their x; the second of waiting above covers that
    // slide.
    expectAtView("slicesOnEyes[0]", {291.1521f * kScaleX, -600 * kScaleY});
    expectAtView("slicesOnEyes[1]", {491.8225f * kScaleX, -600 * kScaleY});
}

// The removal ends a drag that still holds a tool: the tool goes back as a lifted finger would put it.
TEST_F(SpaCucumbers, TheRemovalPutsBackWhateverToolTheFingerHolds) {
    struct HeldTool {
        int tool, page;
        // A function and not a point, because every row opens a new spa and the place can be
        // measured only once its page is showing.
        std::function<engine::Vec2()> grip;
        std::function<void()> atRest;  // checked once the release's slide has ended
    };
    auto applierAtRest = [this](int i) {
        // The inner lambda copies i because it is called long after applierAtRest() has returned.
        return [this, i] { expectAtView(tp(i, "applier"), toView(225.2351f, 100.7142f)); };
    };
    auto showerAtRest = [this](int i) {
        return [this, i] {
            EXPECT_TRUE(visible(tp(i, "shower")));
            expectAtView(tp(i, "shower"), toView(400, 85));
            expectAtView(tp(i, "showerWater"), {2000, 2000});
            EXPECT_FALSE(stateFlag(page(i, "showerSoundOn")));
        };
    };
    auto towelAtRest = [this](int i) {
        return [this, i] {
            // Only y is checked, since x depends on where the towel was when the removal ended the
            // drag.
            EXPECT_FLOAT_EQ(node(tp(i, "towelInHand"))->position().y, (i == 0 ? -1000 : -600) * kScaleY);
        };
    };
    std::vector<HeldTool> rows = {
        {1, 1, [this] { return applierGrip(0); },
         [this] {
             EXPECT_FALSE(visible(tp(0, "applier")));
             EXPECT_EQ(image(tp(0, "product")), "shop_tray.png");
         }},
        {4, 2, [this] { return applierGrip(1); }, applierAtRest(1)},
        {7, 3, [this] { return centreOf(tp(2, "applier")); }, applierAtRest(2)},
        {101, 4, [this] { return applierGrip(3); }, applierAtRest(3)},
        {999, 5, [this] { return pointIn({"tweezers"}, {"pimpleRemover"}); },
         [this] { expectAtView("tweezers", toView(230, 80)); }},
        {100, 5, [this] { return pointIn({"pimpleRemover"}, {"tweezers"}); },
         [this] { expectAtView("pimpleRemover", toView(570, 100)); }},
        {13, 6,
         [this] {
             return pointIn({"steamer"}, {slice(0), slice(1)});
         },
         [this] { expectAtView("steamer", toView(565, 145)); }},
    };
    const int showers[4] = {2, 5, 8, 102}, towels[4] = {3, 6, 9, 103};
    for (int i = 0; i < 4; ++i) {
        rows.push_back({showers[i], i + 1, [this, i] { return centreOf(tp(i, "shower")); }, showerAtRest(i)});
        rows.push_back({towels[i], i + 1, [this, i] { return centreOf(tp(i, "towel")); }, towelAtRest(i)});
    }
    // The slice laid last is still under the finger; the removal parks both below the screen.
    auto slicesParked = [this] {
        expectAtView(slice(0), {215 * kScaleX, 100 * kScaleY - 1000});
        expectAtView(slice(1), {245 * kScaleX, 80 * kScaleY - 1000});
    };
    rows.push_back({11, 6, [this] { return grip(0); }, slicesParked});
    rows.push_back({12, 6, [this] { return grip(1); }, slicesParked});

    for (const HeldTool& row : rows) {
        SCOPED_TRACE("tool " + std::to_string(row.tool));
        openSpa();
        turnTo(6);
        // The index of the slice that is itself the held tool, or -1 for the other tools.
        const int heldSlice = row.tool == 11 ? 0 : row.tool == 12 ? 1 : -1;
        // For an ordinary tool both slices are laid first, so the timer is already running when
        // the page is turned and the tool is taken. A slice row lays just the other slice, and its
        // own drag lays the last one and starts the timer.
        if (heldSlice < 0) {
            place(0);
            place(1);
            ASSERT_TRUE(removalPending());
            turnTo(row.page);
        } else {
            place(1 - heldSlice);
        }
        const size_t from = mark();
        const engine::Vec2 g = row.grip();
        const engine::Vec2 face = heldSlice >= 0  ? eye(heldSlice)
                                  : row.page <= 4 ? onFace(row.page - 1)
                                                  : engine::Vec2{384, 500};
        sim.down(g.x, g.y);
        ASSERT_EQ(stateInt("activeTool"), row.tool);
        // The frames between the moves let the tool work as in play, so a shower has its loop
        // running when the removal strikes.
        for (int k = 0; k < 3; ++k) {
            sim.move(face.x, face.y);
            sim.frames(1);
        }
        // The limit keeps a removal that never fires from hanging the test; the checks after the
        // loop then fail instead.
        for (int f = 0; f < 400 && removalPending(); ++f) sim.frames(1);
        EXPECT_TRUE(stateFlag("cucumbersDone"));
        // No release has been sent at this point, so everything checked here was put back by the
        // removal alone.
        EXPECT_EQ(stateInt("activeTool"), 0);
        expectEyesOpen();
        EXPECT_FALSE(visible("showerInHand"));
        EXPECT_FALSE(visible("steam"));
        // The finger is still down; the drag is over, so its moves and its lifting change nothing.
        sim.move(g.x, g.y);
        sim.up(g.x, g.y);
        sim.wait(0.5);
        row.atRest();
        // Every loop started during the drag has been stopped by its handle.
        std::vector<int64_t> loops, stopped;
        for (auto& r : soundCalls(from, "playEffect"))
            if (r.value("loop", false)) loops.push_back(r.value("handle", int64_t(-1)));
        for (auto& r : soundCalls(from, "stopEffect")) stopped.push_back(r.value("handle", int64_t(-2)));
        // Compares handles and order, and covers the late release above too, so a loop stopped
        // twice fails just as one left running does. One-shot sounds are not collected.
        EXPECT_EQ(stopped, loops);
        const bool shower = row.tool == 2 || row.tool == 5 || row.tool == 8 || row.tool == 102;
        EXPECT_EQ(loops.size(), shower ? 1u : 0u);
    }
}

TEST_F(SpaGestures, TheSteamerSteamsWhereItIsHeld) {
    openSpa();
    turnTo(6);
    engine::Vec2 g = pointIn({"steamer"}, {"cucumberSlices[0]", "cucumberSlices[1]"});
    sim.down(g.x, g.y);
    EXPECT_EQ(stateInt("activeTool"), 13);
    EXPECT_EQ(node("steamer")->localZOrder(), 500);
    sim.move(400, 300);
    expectAtView("steamer", toView(400, 300), 1e-2f);
    // The steamer sits right under the finger and the steam 130 design units above it: 300 + 130 =
    // 430.
    expectAtView("steam", toView(400, 430), 1e-2f);
    EXPECT_TRUE(visible("steam"));
    EXPECT_FALSE(visible("openEyes"));
    EXPECT_TRUE(visible("closedEyes"));
    sim.up(400, 300);
    // Checked without a wait, because the steamer jumps home while the tweezers and the remover
    // slide.
    expectAtView("steamer", toView(565, 145));
    EXPECT_FALSE(visible("steam"));
    expectEyesOpen();
    EXPECT_EQ(stateInt("activeTool"), 0);
}

}  // namespace
}  // namespace spa_test
