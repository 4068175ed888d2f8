// The spa tool panel's six pages: the arrows, the ten page-turning operations and the stage's completion.
#include "engine/actions.h"
#include "engine/director.h"
#include "game/app/ads_and_events.h"
#include "game/app/game_config.h"
#include "game/screens/SpaScene.h"
#include "game/screens/scenes.h"
#include "game/screens/spa/spa_layout.h"

namespace {

// Shared by the leaving and the entering tools, so both slides of a page turn take the same time.
constexpr float kSlideSeconds = 0.3f;
// Lies outside the 0 to 255 opacity range, so it cannot be mistaken for a real value.
constexpr int kUnchanged = -1;

// One row of the arrow tables: the page turn to run and the opacity each arrow gets afterwards.
// The forward table's empty row 0 is not reached from a pageIndex of 0 or more, because the press
// adds 1 before the lookup.
struct ArrowTurn {
    void (SpaScene::*operation)();
    int prevOpacity;
    int nextOpacity;
};

// By the new pageIndex, 1 to 5.
constexpr ArrowTurn kForward[SpaScene::kPages] = {
    {nullptr, kUnchanged, kUnchanged},       {&SpaScene::Remove_Phase_1, 255, 255},
    {&SpaScene::Remove_Phase_2, 255, 255},   {&SpaScene::Remove_Phase_3, 255, 255},
    {&SpaScene::Remove_Phase_3_1, 255, 255}, {&SpaScene::Remove_Phase_4, 255, 100},
};

// By the new pageIndex, 0 to 4.
constexpr ArrowTurn kBackward[SpaScene::kPages - 1] = {
    {&SpaScene::Return_Phase_1, 100, 255},        {&SpaScene::Return_Phase_2, kUnchanged, 255},
    {&SpaScene::Return_Phase_3, kUnchanged, 255}, {&SpaScene::Return_Phase_3_1, kUnchanged, 255},
    {&SpaScene::Return_Phase_4, kUnchanged, 255},
};

void setOpacityUnlessUnchanged(engine::Sprite* arrow, int opacity) {
    if (opacity != kUnchanged) arrow->setOpacity(opacity);
}

}  // namespace

// Queues the six steps of 0.1 s, 0.6 s in all. The scales are absolute and the last is the plain
// frame scale, so the arrow ends at its normal size.
void SpaScene::squash(engine::Sprite* arrow) {
    std::vector<std::unique_ptr<engine::Action>> steps;
    for (const auto& s : spa::kSquash)
        steps.push_back(engine::ScaleTo::create(0.1f, s[0] * frameScaleX, s[1] * frameScaleY));
    arrow->runAction(engine::Sequence::create(std::move(steps)));
}

// pageIndex counts from 0 and page from 1. From pageIndex 1 a press gives 2, runs Remove_Phase_2
// and sets page to 3.
void SpaScene::pressNextArrow() {
    ++pageIndex;
    squash(nextArrow);
    // Past the last page the press only squashes the arrow.
    if (pageIndex > kPages - 1) {
        // Takes the step back, so that one press of the other arrow is enough to leave the last
        // page.
        pageIndex = kPages - 1;
        return;
    }
    const ArrowTurn& turn = kForward[pageIndex];
    // Set anew from pageIndex, because the drag handlers write page as well.
    page = pageIndex + 1;
    (this->*turn.operation)();
    setOpacityUnlessUnchanged(prevArrow, turn.prevOpacity);
    // The opacity is only a look: a dimmed arrow still takes presses, and the range check above is
    // what stops them.
    setOpacityUnlessUnchanged(nextArrow, turn.nextOpacity);
    TapSound2();
}

// Mirror of pressNextArrow(), with rows chosen by the page being entered: from pageIndex 5 it
// becomes 4, which runs Return_Phase_4 and brings page 5 back.
void SpaScene::pressPrevArrow() {
    --pageIndex;
    squash(prevArrow);
    if (pageIndex < 0) {
        pageIndex = 0;
        return;
    }
    const ArrowTurn& turn = kBackward[pageIndex];
    page = pageIndex + 1;
    (this->*turn.operation)();
    setOpacityUnlessUnchanged(prevArrow, turn.prevOpacity);
    setOpacityUnlessUnchanged(nextArrow, turn.nextOpacity);
    TapSound2();
}

// For the first four tools onPage must be 1 to 4, as it picks the treatment record; the others
// ignore it. turnPage() uses the result unchecked, so a new tool needs a case here before it
// appears in a slide list.
engine::Node* SpaScene::pageTool(int onPage, int tool) const {
    switch (tool) {
        case spa::Product:
            return treatmentPages[onPage - 1].product;
        case spa::Applier:
            return treatmentPages[onPage - 1].applier;
        case spa::Shower:
            return treatmentPages[onPage - 1].shower;
        case spa::Towel:
            return treatmentPages[onPage - 1].towel;
        case spa::Tweezers:
            return tweezers;
        case spa::Remover:
            return pimpleRemover;
        case spa::Tray:
            return cucumberTray;
        case spa::Slice0:
            return cucumberSlices[0];
        case spa::Slice1:
            return cucumberSlices[1];
        case spa::Steamer:
            return steamer;
    }
    return nullptr;
}

// Moves still running from an earlier press are left to run; the move started here is the later one.
void SpaScene::turnPage(const spa::PageTurn& turn) {
    // Slices already laid on the eyes must not come back onto the tray.
    if (turn.hidesUsedSlices && cucumbersDone)
        for (auto* slice : cucumberSlices) slice->setScale(0);

    if (turn.movesLeavingMask) {
        engine::Sprite* mask = treatmentPages[turn.leavingPage - 1].faceMask;
        mask->setPosition(at(turn.leavingMaskAt));
        // The mask starts from nothing when the page comes back: at 3 per move, 85 moves fill it
        // to 255 again. maskDone is left alone, so a page once finished still counts for the
        // shower.
        mask->setOpacity(0);
    }
    // Tools are looked up by the leaving page here and by the entering page below, so the same
    // Product entry means two different sprites.
    for (const auto& slide : turn.leavingTools)
        pageTool(turn.leavingPage, slide.tool)
            ->runAction(engine::MoveTo::create(kSlideSeconds, at(slide.to)));

    // Pages 5 and 6 have no treatment record, and so no mask to put on the face.
    if (turn.enteringPage <= 4) {
        engine::Sprite* mask = treatmentPages[turn.enteringPage - 1].faceMask;
        mask->setPosition(at(spa::kMaskOnFace));
        mask->setOpacity(0);
    }
    for (const auto& slide : spa::restPositions()[turn.enteringPage - 1])
        pageTool(turn.enteringPage, slide.tool)
            ->runAction(engine::MoveTo::create(kSlideSeconds, at(slide.to)));
}

void SpaScene::Remove_Phase_1() { turnPage(spa::removePhase1()); }
void SpaScene::Remove_Phase_2() { turnPage(spa::removePhase2()); }
void SpaScene::Remove_Phase_3() { turnPage(spa::removePhase3()); }
// From here the numbers no longer match the page being left: this one goes from page 4 to 5, and
// Remove_Phase_4 from 5 to 6.
void SpaScene::Remove_Phase_3_1() { turnPage(spa::removePhase3_1()); }
void SpaScene::Remove_Phase_4() { turnPage(spa::removePhase4()); }
void SpaScene::Return_Phase_1() { turnPage(spa::returnPhase1()); }
void SpaScene::Return_Phase_2() { turnPage(spa::returnPhase2()); }
void SpaScene::Return_Phase_3() { turnPage(spa::returnPhase3()); }
// Undoes Remove_Phase_3_1, going from page 5 back to 4.
void SpaScene::Return_Phase_3_1() { turnPage(spa::returnPhase3_1()); }
void SpaScene::Return_Phase_4() { turnPage(spa::returnPhase4()); }

// The stage is complete whenever the player asks; nothing checks how far the treatment got.
void SpaScene::Next_MakeUp() {
    // The level is reported and the ad requested before the change to the makeup screen is asked
    // for.
    game::trackLevelAchieved("Level 1 : Spa Screen");
    game::trackAdjustEvent(game::gameConfig().adjustTokenSpa);
    game::showInterstitialIfLoaded();
    engine::Director::get().replaceSceneWithFade(0.5f, game::createMakeUpSceneScene());
    TapSound2();
}
