// The spa's one-finger drags: picking a tool up, what each tool does on every move, putting it back.
#include "engine/actions.h"
#include "engine/director.h"
#include "game/common/look_registry.h"
#include "game/common/sounds.h"
#include "game/screens/SpaScene.h"
#include "game/screens/spa/spa_layout.h"

namespace {

constexpr float kReturnSeconds = 0.3f;

bool contains(const engine::Node* n, engine::Vec2 p) { return n->boundingBox().containsPoint(p); }
bool meet(const engine::Node* a, const engine::Node* b) {
    return a->boundingBox().intersectsRect(b->boundingBox());
}

std::unique_ptr<engine::Action> slideBack(engine::Vec2 to, float seconds = kReturnSeconds) {
    return engine::EaseSineIn::create(engine::MoveTo::create(seconds, to));
}

}  // namespace

engine::Vec2 SpaScene::offsetFromTouch(float dx, float dy) const {
    return {touchPoint.x + dx * frameScaleX, touchPoint.y + dy * frameScaleY};
}

void SpaScene::restoreEyes() {
    openEyes->setVisible(true);
    closedEyes->setVisible(false);
}

// ---------------------------------------------------------------- touch began

bool SpaScene::onTouchBegan(const engine::Touch& touch) {
    touchPoint = convertToNodeSpace(touch.getLocation());
    // Both arrows are tested on every touch, and a turn does not stop the pick-up tests of the new page.
    if (contains(nextArrow, touchPoint)) pressNextArrow();
    if (contains(prevArrow, touchPoint)) pressPrevArrow();
    pickUpTool();
    return true;
}

// Independent tests in a fixed order: the last one that matches decides the tool.
void SpaScene::pickUpTool() {
    if (page >= 1 && page <= 4) {
        const int i = page - 1;
        TreatmentPage& p = treatmentPages[i];
        if (i == 0) {
            if (contains(p.product, touchPoint)) {
                p.applier->setLocalZOrder(500);
                p.product->setTexture("shop_box_empty.png");
                p.applier->setPosition(touchPoint);
                p.applier->setVisible(true);
                activeTool = spa::kApplierTool[0];
            }
        } else if (contains(p.product, touchPoint) || contains(p.applier, touchPoint)) {
            p.applier->setLocalZOrder(500);
            p.applier->setPosition(touchPoint);
            activeTool = spa::kApplierTool[i];
        }
        if (contains(p.shower, touchPoint)) {
            showerInHand->setLocalZOrder(550);
            p.showerWater->setLocalZOrder(500);
            activeTool = spa::kShowerTool[i];
        }
        if (contains(p.towel, touchPoint)) {
            p.towelInHand->setLocalZOrder(500);
            p.towelInHand->setPosition(touchPoint);
            closedEyes->setVisible(true);
            game::playGameSound("towel touch.mp3");
            activeTool = spa::kTowelTool[i];
        }
    }
    if (page == 5) {
        if (contains(tweezers, touchPoint)) {
            tweezers->setLocalZOrder(500);
            activeTool = spa::kTweezersTool;
        }
        if (contains(pimpleRemover, touchPoint)) {
            pimpleRemover->setLocalZOrder(500);
            activeTool = spa::kRemoverTool;
        }
    }
    if (page == 6) {
        if (contains(cucumberSlices[0], touchPoint)) activeTool = spa::kSliceTool[0];
        if (contains(cucumberSlices[1], touchPoint)) activeTool = spa::kSliceTool[1];
        if (contains(steamer, touchPoint)) {
            steamer->setLocalZOrder(500);
            activeTool = spa::kSteamerTool;
        }
    }
}

// ---------------------------------------------------------------- touch moved

void SpaScene::onTouchMoved(const engine::Touch& touch) {
    touchPoint = convertToNodeSpace(touch.getLocation());
    for (int i = 0; i < 4; ++i) {
        if (activeTool == spa::kApplierTool[i]) moveApplier(i);
        if (activeTool == spa::kShowerTool[i]) moveShower(i);
        if (activeTool == spa::kTowelTool[i]) moveTowel(i);
    }
    if (activeTool == spa::kTweezersTool) moveTweezers();
    if (activeTool == spa::kRemoverTool) movePimpleRemover();
    if (activeTool == spa::kSliceTool[0]) moveCucumberSlice(0);
    if (activeTool == spa::kSliceTool[1]) moveCucumberSlice(1);
    if (activeTool == spa::kSteamerTool) moveSteamer();
}

// The mask only fills while the finger itself is over it; the stars come with the move that fills it and
// the move after that records the page as done.
void SpaScene::moveApplier(int index) {
    TreatmentPage& p = treatmentPages[index];
    page = index + 1;
    p.applier->setPosition(touchPoint);
    p.faceMask->setLocalZOrder(3);
    closedEyes->setVisible(true);
    if (!contains(p.faceMask, touchPoint)) return;
    if (p.faceMask->opacity() == 255) {
        p.maskDone = true;
        return;
    }
    p.faceMask->setOpacity(p.faceMask->opacity() + 3);
    if (p.faceMask->opacity() == 255) ParticalCleanStars();
}

void SpaScene::moveShower(int index) {
    TreatmentPage& p = treatmentPages[index];
    page = index + 1;
    p.shower->setVisible(false);
    showerInHand->setVisible(true);
    showerInHand->setPosition(offsetFromTouch(-40, 45));
    p.showerWater->setPosition(offsetFromTouch(-81, 78));
    closedEyes->setVisible(true);
    if (activeTool == spa::kShowerTool[1]) openEyes->setVisible(false);

    // One loop per drag, begun by the first move rather than by the touch.
    if (!p.showerSoundOn && MUSIC == 1) {
        p.showerSoundOn = true;
        p.showerSoundId = engine::Director::get().audio().playEffect("Shower.mp3", true, 1.0f, 0.0f, 1.0f);
    }

    const bool overMask = contains(p.faceMask, touchPoint);
    if (overMask && p.faceMask->opacity() > 0) p.faceMask->setOpacity(p.faceMask->opacity() - 3);

    // The dirt gives way only once the foam and all three lotions have each been applied in full.
    bool allMasksDone = true;
    for (const auto& tp : treatmentPages) allMasksDone = allMasksDone && tp.maskDone;
    if (allMasksDone && contains(dirtyFace, touchPoint))
        dirtyFace->setOpacity(dirtyFace->opacity() <= 4 ? 0 : dirtyFace->opacity() - 4);

    if (overMask)
        for (auto* drop : waterDrops) drop->setOpacity(drop->opacity() > 244 ? 255 : drop->opacity() + 3);
}

// The towel dries wherever it goes; a pass ends at the first drop that is already dry.
void SpaScene::moveTowel(int index) {
    page = index + 1;
    treatmentPages[index].towelInHand->setPosition(touchPoint);
    for (auto* drop : waterDrops) {
        if (drop->opacity() == 0) break;
        drop->setOpacity(drop->opacity() - 3);
        if (drop->opacity() == 0) ParticalCleanStars();
    }
}

// A hair still under the tip reacts again on every move, pinch and sound included.
void SpaScene::moveTweezers() {
    page = 5;
    tweezers->setPosition(offsetFromTouch(-70, -60));
    tweezersTip->setPosition(offsetFromTouch(-145, -45));
    closedEyes->setVisible(true);
    for (auto* hair : eyebrowHairs) {
        if (!meet(tweezersTip, hair)) continue;
        hair->runAction(engine::MoveTo::create(1.5f, engine::Vec2(200, -500)));
        hair->runAction(engine::RotateTo::create(1.0f, 500));
        loadparticals();
    }
}

void SpaScene::movePimpleRemover() {
    page = 5;
    pimpleRemover->setPosition(offsetFromTouch(-50, -50));
    removerTip->setPosition(offsetFromTouch(-165, -20));
    openEyes->setVisible(false);
    closedEyes->setVisible(true);
    for (auto* pimple : pimples) {
        if (!meet(removerTip, pimple)) continue;
        pimple->runAction(engine::ScaleTo::create(0.5f, 0));
        game::playGameSound("Pimple Burst.mp3");
    }
}

// Each slice counts only on its own eye; once both lie there every further move asks for the removal
// again.
void SpaScene::moveCucumberSlice(int index) {
    page = 6;
    engine::Sprite* slice = cucumberSlices[index];
    slice->setPosition(touchPoint);
    if (meet(slice, eyeTargets[index])) {
        if (index == 0)
            flowerMethod1();
        else
            flowerMethod2();
        slice->setVisible(false);
        eyeTargets[index]->setOpacity(0);
    }
    if (eyeTargets[0]->opacity() == 0 && eyeTargets[1]->opacity() == 0) clockMethod();
}

void SpaScene::moveSteamer() {
    page = 6;
    steamer->setPosition(touchPoint);
    openEyes->setVisible(false);
    closedEyes->setVisible(true);
    steam->setPosition(offsetFromTouch(0, 130));
    steam->setVisible(true);
}

// ---------------------------------------------------------------- touch ended

void SpaScene::onTouchEnded(const engine::Touch& touch) {
    touchPoint = convertToNodeSpace(touch.getLocation());
    releaseTool();
}

// Puts the tool in hand back as lifting the finger at `touchPoint` does.
void SpaScene::releaseTool() {
    const int tool = activeTool;
    if (tool == spa::kApplierTool[0]) {
        // The soap vanishes where the finger left it; its slide home goes on unseen.
        TreatmentPage& p = treatmentPages[0];
        p.applier->runAction(slideBack(at({172.2351f, 90, -1500})));
        activeTool = 0;
        restoreEyes();
        p.product->setTexture("shop_tray.png");
        p.applier->setPosition(touchPoint);
        p.applier->setVisible(false);
    }
    for (int i = 1; i < 4; ++i)
        if (tool == spa::kApplierTool[i]) {
            treatmentPages[i].applier->runAction(slideBack(at({225.2351f, 100.7142f})));
            activeTool = 0;
            restoreEyes();
        }
    for (int i = 0; i < 4; ++i) {
        if (tool == spa::kShowerTool[i]) releaseShower(i);
        if (tool == spa::kTowelTool[i]) releaseTowel(i);
    }
    if (tool == spa::kTweezersTool) {
        restoreEyes();
        tweezers->runAction(slideBack(at({230, 80})));
        activeTool = 0;
    }
    if (tool == spa::kRemoverTool) {
        restoreEyes();
        pimpleRemover->runAction(slideBack(at({570, 100})));
        activeTool = 0;
    }
    // A placed slice is at scale 0, so showing it here leaves it unseen.
    if (tool == spa::kSliceTool[0]) {
        cucumberSlices[0]->setPosition(at({180, 105}));
        cucumberSlices[0]->setVisible(true);
        activeTool = 0;
    }
    if (tool == spa::kSliceTool[1]) {
        cucumberSlices[1]->setPosition(at({280, 105}));
        cucumberSlices[1]->setVisible(true);
        activeTool = 0;
    }
    if (tool == spa::kSteamerTool) {
        steamer->setPosition(at({565, 145}));
        steam->setVisible(false);
        restoreEyes();
        activeTool = 0;
    }
}

void SpaScene::releaseShower(int index) {
    TreatmentPage& p = treatmentPages[index];
    p.shower->setVisible(true);
    showerInHand->setVisible(false);
    p.shower->runAction(slideBack(at({400, 85})));
    p.showerWater->setPosition(at(spa::kParkedFar));
    activeTool = 0;
    restoreEyes();
    if (p.showerSoundOn) {
        p.showerSoundOn = false;
        engine::Director::get().audio().stopEffect(p.showerSoundId);
    }
}

void SpaScene::releaseTowel(int index) {
    engine::Sprite* towel = treatmentPages[index].towelInHand;
    // The first page's towel drops further than the lotion pages' towels.
    const float downTo = index == 0 ? -1000.0f : -600.0f;
    towel->runAction(slideBack({towel->position().x, downTo * frameScaleY}));
    activeTool = 0;
    restoreEyes();
}

// ---------------------------------------------------------------- operations the gestures call

void SpaScene::TapSound2() { game::TapSound2(); }

// Every call adds an effect; older ones stay on the screen, no longer held by the member.
void SpaScene::ParticalCleanStars() {
    if (cleanStars) cleanStars->setName("");
    auto stars = engine::ParticleSystem::create("Clean Stars.plist");
    stars->setName("cleanStars");
    stars->setPosition(at({384, 490}));
    stars->setScale(frameScaleX, frameScaleY);
    cleanStars = addChild(std::move(stars), 100);
}

void SpaScene::loadparticals() {
    pinchAnimation = std::make_shared<const engine::Animation>(
        engine::Animation{{"spasection_twizzer_close.png", "spasection_twizzer_open.png"}, 0.1f});
    tweezers->runAction(engine::Animate::create(pinchAnimation));
    game::playGameSound("Twizzer.mp3");
}

void SpaScene::flowerMethod1() {
    slicesOnEyes[0]->setVisible(true);
    cucumberSlices[0]->setScale(0);
    cucumberSlices[0]->setPosition(at(spa::kMarkerParked));
}

void SpaScene::flowerMethod2() {
    slicesOnEyes[1]->setVisible(true);
    cucumberSlices[1]->setScale(0);
    cucumberSlices[1]->setPosition(at(spa::kMarkerParked));
}

// A request while one is pending keeps the first one and its time: the slices go 3 s after both first
// lay on the eyes.
void SpaScene::clockMethod() {
    scheduleOnce([this](float dt) { flowerRemove(dt); }, "flowerRemove", 3.0f);
}

// A finger still down ends its drag here; whatever tool it holds goes back as if the finger were lifted
// where it last was, so no tool stays over the face and no shower loop plays on.
void SpaScene::flowerRemove(float dt) {
    releaseTool();
    for (auto* slice : slicesOnEyes)
        slice->runAction(slideBack({slice->position().x, -600 * frameScaleY}, 1.0f));
    cucumberSlices[0]->setVisible(true);
    cucumberSlices[0]->setPosition(at({215, 100, -1000}));
    cucumberSlices[1]->setVisible(true);
    cucumberSlices[1]->setPosition(at({245, 80, -1000}));
    cucumbersDone = true;
    activeTool = 0;
}
