// The makeup screen's touches: the controls a touch reaches, items put on the face, sparkles, sounds, exits.
#include "engine/actions.h"
#include "engine/director.h"
#include "game/app/ads_and_events.h"
#include "game/app/game_config.h"
#include "game/common/look_registry.h"
#include "game/common/sounds.h"
#include "game/screens/MakeUpScene.h"
#include "game/screens/makeup/makeup_categories.h"
#include "game/screens/scenes.h"

namespace {

// Seconds the slide in settle() lasts; setting a tool straight in settleArmedTool() takes no time
// at all.
constexpr float kSettleTime = 0.2f;

}  // namespace

void MakeUpScene::Tool_Sound() { game::playGameSound("Tap_Sound.mp3"); }
void MakeUpScene::TapSound2() { game::TapSound2(); }

// Reads touchPoint, so a touch handler has to store the converted position before it calls
// anything that tests nodes. Only the bounding box counts; visibility is not looked at here.
bool MakeUpScene::hit(const engine::Node* node) const {
    return node->boundingBox().containsPoint(touchPoint);
}

void MakeUpScene::settle(engine::Node* tool, float x, float y) {
    tool->runAction(engine::EaseSineIn::create(engine::MoveTo::create(kSettleTime, design(x, y))));
}

// Every hit thumbnail counts: each plays the item sound and the highest number wins.
void MakeUpScene::chooseOverlay(const makeup::CategoryRow& row) {
    // Set whether or not a thumbnail is hit, so that settleArmedTool() knows which tool to put
    // back when the finger lifts.
    armedTool = row.tool;
    ItemSprites& thumbs = this->*row.thumbs;
    ItemSprites& overlays = this->*row.overlays;
    // A reference to the member, so the choice of an earlier touch is still there when this touch
    // hits nothing.
    int& choice = this->*row.choice;
    const game::LookCategory& items = row.catalogue();
    // Items are numbered from 1, and a choice of 0 therefore falls outside the range check below.
    for (int i = 1; i <= items.items; ++i) {
        if (!hit(thumbs[i])) continue;
        choice = i;
        game::playGameSound(items.sound);
        // Rows with recordsEveryTouch wait for the range check and write the value at the end,
        // even on a touch that hits nothing. The others write it only here, on a hit.
        if (!row.recordsEveryTouch) *items.value = i;
    }
    // Re-applied on every touch while the desk is open, hit or not.
    if (choice < 1 || choice > items.items) return;
    if (row.base) (this->*row.base)->setVisible(false);
    // Shows one overlay and hides the rest: with choice 3, overlay 3 appears and whichever was
    // worn before goes.
    for (int i = 1; i <= items.items; ++i) overlays[i]->setVisible(i == choice);
    if (row.recordsEveryTouch) *items.value = choice;
}

bool MakeUpScene::onTouchBegan(const engine::Touch& touch) {
    touchPoint = convertToNodeSpace(touch.getLocation());

    if (hit(nextArrow)) forwardStep();
    if (hit(prevArrow)) backwardStep();
    // In category order; earring thumbnails are only tested where the touch ends.
    for (const makeup::CategoryRow& row : makeup::categories()) {
        // Read after the step arrows have been handled, so a phase they change already applies to
        // this touch.
        if (!row.everyPhase && phase != row.phase) continue;
        if (hit(this->*row.button) || (row.brush && hit(this->*row.brush))) openCategoryDesk(row.number);
        // Rows without overlays change the face picture instead, and that waits for
        // onTouchEnded().
        if (row.overlays && openCategory == row.number) chooseOverlay(row);
    }

    if (hit(pageDownArrow)) pageDown();
    if (hit(pageUpArrow)) pageUp();
    return true;
}

// Works only while the row's page lies in 1 to pages(); any other value means no thumbnail is
// tested. If several are hit, each sets the texture in turn and the highest number stays.
void MakeUpScene::swapFacePicture(const makeup::CategoryRow& row) {
    const game::LookCategory& items = row.catalogue();
    const int page = this->*row.page;
    if (page < 1 || page > items.pages()) return;
    ItemSprites& thumbs = this->*row.thumbs;
    for (int i = 1; i <= items.items; ++i) {
        if (!hit(thumbs[i])) continue;
        (this->*row.face)->setTexture(items.makeupPicture.file(i));
        if (row.sparkles) Particaleyes();
        game::playGameSound(items.sound);
        *items.value = i;
    }
}

void MakeUpScene::settleArmedTool() {
    for (const makeup::CategoryRow& row : makeup::categories()) {
        if (row.overlays == nullptr || row.tool != armedTool) continue;
        engine::Sprite* tool = this->*row.settle.tool;
        // Sliding and straightening are separate switches, so a row may ask for either, both or
        // neither.
        if (row.settle.moves) settle(tool, row.settle.x, row.settle.y);
        if (row.settle.straightens) tool->setRotation(0);
    }
    // Cleared so that a later touch which opens no overlay desk does not send the same tool back
    // again.
    armedTool = makeup::Tool::None;
}

void MakeUpScene::onTouchEnded(const engine::Touch& touch) {
    touchPoint = convertToNodeSpace(touch.getLocation());

    // The results are dereferenced directly, so these three category numbers must stay in the
    // table.
    swapFacePicture(*makeup::findCategory(makeup::kHair));
    swapFacePicture(*makeup::findCategory(makeup::kEyeLenses));
    settleArmedTool();
    swapFacePicture(*makeup::findCategory(makeup::kEarrings));
}

void MakeUpScene::Particaleyes() {
    // The screen never removes older sparkles; the members only follow the newest pair.
    if (leftEyeSparkle) leftEyeSparkle->setName("");
    // The old pair gives up its names first, leaving each name to the newest sparkle alone.
    if (rightEyeSparkle) rightEyeSparkle->setName("");

    leftEyeSparkle = addChild(engine::ParticleSystem::create("star_earring.plist"), 100);
    leftEyeSparkle->setName("leftEyeSparkle");
    leftEyeSparkle->setPosition(design(296.1993f, 547.8768f));
    leftEyeSparkle->setScale(1.7f * frameScaleY);

    rightEyeSparkle = addChild(engine::ParticleSystem::create("star_earring.plist"), 100);
    rightEyeSparkle->setName("rightEyeSparkle");
    rightEyeSparkle->setPosition(design(468.8831f, 547.8768f));
    rightEyeSparkle->setScale(1.7f * frameScaleY);
}

void MakeUpScene::Prev_MakeUp() {
    TapSound2();
    engine::Director::get().replaceSceneWithFade(0.5f, game::createSpaSceneScene());
}

void MakeUpScene::Next_MakeUp() {
    TapSound2();
    game::trackLevelAchieved("Level 2 : Make up Screen");
    game::trackAdjustEvent(game::gameConfig().adjustTokenMakeUp);
    game::showInterstitialIfLoaded();
    engine::Director::get().replaceSceneWithFade(0.5f, game::createDressUpSceneScene());
}
