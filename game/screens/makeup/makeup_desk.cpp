// The makeup tool panel's five phases, the phase arrows, opening a category and sliding the side desk.
#include <array>
#include <vector>

#include "engine/actions.h"
#include "game/common/sounds.h"
#include "game/screens/MakeUpScene.h"
#include "game/screens/makeup/makeup_categories.h"

namespace {

// Runs the makeup tool panel: it slides groups of buttons through five phases and brings the side
// desk in and out. An arrow press goes through forwardStep or backwardStep, which look up the
// arriving phase in a table, run its slide, send the old phase's thumbnails away and park the
// desk. openCategoryDesk does the opposite, bringing the desk in with page 1 of a category. They
// share phase, openCategory and the page counters, where 0 means that no page is open.
constexpr float kSlideTime = 0.1f;
constexpr float kDeskTime = 0.2f;
constexpr float kBounceTime = 0.1f;

// One move of a phase slide. A few targets lie a fixed 1000 view points beyond an edge rather than at a
// design position, so their x is shifted after scaling.
struct Slide {
    engine::Sprite* MakeUpScene::*sprite;
    float x, y;
    float screenShift = 0;
};

}  // namespace

// Expects a finished view position; callers here pass the result of design(). The slides below
// scale their own coordinates instead.
void MakeUpScene::moveTo(engine::Node* node, float duration, engine::Vec2 to) {
    node->runAction(engine::MoveTo::create(duration, to));
}

void MakeUpScene::resetPageCounters() {
    for (const makeup::CategoryRow& row : makeup::categories()) this->*row.page = 0;
}

namespace {

void runSlides(MakeUpScene& s, const std::vector<Slide>& slides) {
    for (const Slide& m : slides) {
        // The shift is added after scaling, so it stays 1000 view points at any frame scale. With
        // a scale of 2, x 227 and shift -1000 give 454 - 1000 = -546.
        engine::Vec2 to{m.x * s.frameScaleX + m.screenShift, m.y * s.frameScaleY};
        (s.*m.sprite)->runAction(engine::MoveTo::create(kSlideTime, to));
    }
}

}  // namespace

// Leaves the first phase: its two buttons go out to the left while the next phase's three come in
// to their working places.
void MakeUpScene::Remove_Phase_1() {
    runSlides(*this, {{&MakeUpScene::hairIcon, -780, 80},
                      {&MakeUpScene::eyeIcon, -480, 75},
                      {&MakeUpScene::eyelinerTool, 265, 80},
                      {&MakeUpScene::eyeShadowIcon, 500, 100},
                      {&MakeUpScene::eyeShadowBrush, 590, 100}});
}

// The outgoing buttons each travel roughly 1000 design units, for example the eyeliner from 265 to
// -721, so the group keeps about the same spacing as it leaves.
void MakeUpScene::Remove_Phase_2() {
    runSlides(*this, {{&MakeUpScene::eyelinerTool, -721, 150},
                      {&MakeUpScene::eyeShadowIcon, -510, 125},
                      {&MakeUpScene::eyeShadowBrush, -405, 135},
                      {&MakeUpScene::eyelashIcon, 215, 115},
                      {&MakeUpScene::eyelashBrush, 295, 110},
                      {&MakeUpScene::eyebrowBrush, 515, 60}});
}

void MakeUpScene::Remove_Phase_3() {
    runSlides(*this, {{&MakeUpScene::eyelashIcon, -810, 140},
                      {&MakeUpScene::eyelashBrush, -705, 145},
                      {&MakeUpScene::eyebrowBrush, -455, 135},
                      {&MakeUpScene::blusherIcon, 227, 120},
                      {&MakeUpScene::blusherBrush, 310, 100},
                      {&MakeUpScene::lipsIcon, 545, 110}});
}

// The leaving buttons use the fixed shift here, and the earring icon comes in alone.
void MakeUpScene::Remove_Phase_4() {
    runSlides(*this, {{&MakeUpScene::blusherIcon, 227, 80, -1000},
                      {&MakeUpScene::blusherBrush, 310, 100, -1000},
                      {&MakeUpScene::lipsIcon, 545, 125, -1000},
                      {&MakeUpScene::earringIcon, 384, 120}});
}

// Going back, the later phase's tools return to the right edge. Their waiting heights differ from
// their working ones, so they slide at a slant: the eyeliner goes from (265, 80) to (1200, 150).
void MakeUpScene::Return_Phase_1() {
    runSlides(*this, {{&MakeUpScene::hairIcon, 250, 80},
                      {&MakeUpScene::eyeIcon, 540, 80},
                      {&MakeUpScene::eyelinerTool, makeup::kParkedX, 150},
                      {&MakeUpScene::eyeShadowIcon, makeup::kParkedX, 125},
                      {&MakeUpScene::eyeShadowBrush, makeup::kParkedX, 135}});
}

// The first three targets repeat the working places set by Remove_Phase_1. Change both together,
// or a button will stand differently depending on the direction it came from.
void MakeUpScene::Return_Phase_2() {
    runSlides(*this, {{&MakeUpScene::eyelinerTool, 265, 80},
                      {&MakeUpScene::eyeShadowIcon, 500, 100},
                      {&MakeUpScene::eyeShadowBrush, 590, 100},
                      {&MakeUpScene::eyelashIcon, makeup::kParkedX, 140},
                      {&MakeUpScene::eyelashBrush, makeup::kParkedX, 145},
                      {&MakeUpScene::eyebrowBrush, makeup::kParkedX, 135}});
}

void MakeUpScene::Return_Phase_3() {
    runSlides(*this, {{&MakeUpScene::eyelashIcon, 215, 115},
                      {&MakeUpScene::eyelashBrush, 295, 110},
                      {&MakeUpScene::eyebrowBrush, 515, 60},
                      {&MakeUpScene::blusherIcon, makeup::kParkedX, 75},
                      {&MakeUpScene::blusherBrush, makeup::kParkedX, 85},
                      {&MakeUpScene::lipsIcon, makeup::kParkedX, 125}});
}

// The earring icon waits 1000 view points to the right of its scaled working x, not at kParkedX.
void MakeUpScene::Return_Phase_4() {
    runSlides(*this, {{&MakeUpScene::blusherIcon, 227, 120},
                      {&MakeUpScene::blusherBrush, 310, 100},
                      {&MakeUpScene::lipsIcon, 545, 110},
                      {&MakeUpScene::earringIcon, 384, 148, 1000}});
}

// Alternates narrow and flat for 0.6 seconds in all. The fifth step repeats the fourth's target
// and so holds the flat shape, and the last one restores the normal frame scale.
void MakeUpScene::squashWobble(engine::Node* arrow) {
    const float sx = frameScaleX, sy = frameScaleY;
    arrow->runAction(engine::Sequence::create(
        engine::ScaleTo::create(0.1f, 0.7f * sx, sy), engine::ScaleTo::create(0.1f, sx, 0.7f * sy),
        engine::ScaleTo::create(0.1f, 0.7f * sx, sy), engine::ScaleTo::create(0.1f, sx, 0.7f * sy),
        engine::ScaleTo::create(0.1f, sx, 0.7f * sy), engine::ScaleTo::create(0.1f, sx, sy)));
}

namespace {

using makeup::Category;
using makeup::Phase;

// What a phase step does on arrival at a phase: its slide, the thumbnails it clears, the arrows' opacity.
struct PhaseStep {
    void (MakeUpScene::*slide)();
    // The categories of the phase being left. An unfilled slot is kNoCategory, for which
    // removeThumbs finds no row and returns, so the earrings row can name just one.
    std::array<Category, 2> clears;
    int prevOpacity, nextOpacity;
};

// Forward steps by the phase they arrive at; index 0 is never arrived at going forward.
constexpr PhaseStep kForward[5] = {
    {},
    {&MakeUpScene::Remove_Phase_1, {makeup::kHair, makeup::kEyeLenses}, 255, 255},
    {&MakeUpScene::Remove_Phase_2, {makeup::kEyeliner, makeup::kEyeShadow}, 255, 255},
    {&MakeUpScene::Remove_Phase_3, {makeup::kEyelashes, makeup::kEyebrows}, 255, 255},
    {&MakeUpScene::Remove_Phase_4, {makeup::kBlusher, makeup::kLipstick}, 255, 100},
};

// Backward steps by the phase they arrive at; index 4 is never arrived at going backward.
constexpr PhaseStep kBackward[4] = {
    {&MakeUpScene::Return_Phase_1, {makeup::kEyeliner, makeup::kEyeShadow}, 100, 255},
    {&MakeUpScene::Return_Phase_2, {makeup::kEyelashes, makeup::kEyebrows}, 255, 255},
    {&MakeUpScene::Return_Phase_3, {makeup::kLipstick, makeup::kBlusher}, 255, 255},
    {&MakeUpScene::Return_Phase_4, {makeup::kEarrings}, 255, 255},
};

// Equals 4, the highest index in kForward, so testing against it keeps the lookup inside the
// table. A further phase needs a new row in both tables.
constexpr int kLastPhase = static_cast<int>(Phase::Earrings);

}  // namespace

void MakeUpScene::forwardStep() {
    Tool_Sound();
    const int arriving = static_cast<int>(phase) + 1;
    // Disarming, closing the category and resetting the counters come before the last-phase test,
    // so a press at the earrings does them too.
    armedTool = makeup::Tool::None;
    openCategory = makeup::kNoCategory;
    resetPageCounters();
    squashWobble(nextArrow);
    if (arriving > kLastPhase) return;  // already at the last phase: it stays
    phase = static_cast<Phase>(arriving);

    // From phase 1 the index is 2: Remove_Phase_2 runs and the eyeliner and eye shadow thumbnails
    // go.
    const PhaseStep& step = kForward[arriving];
    (this->*step.slide)();
    for (Category c : step.clears) removeThumbs(c);
    SideDeskOut();
    prevArrow->setOpacity(step.prevOpacity);
    nextArrow->setOpacity(step.nextOpacity);
}

void MakeUpScene::backwardStep() {
    const int arriving = static_cast<int>(phase) - 1;
    Tool_Sound();
    // The open category survives a step back; only the pages forget it.
    resetPageCounters();
    squashWobble(prevArrow);
    if (arriving < 0) return;  // already at the first phase: it stays
    phase = static_cast<Phase>(arriving);

    // The slide's number is one above the index here: going back from phase 3 to 2 runs
    // Return_Phase_3.
    const PhaseStep& step = kBackward[arriving];
    (this->*step.slide)();
    for (Category c : step.clears) removeThumbs(c);
    SideDeskOut();
    nextArrow->setOpacity(step.nextOpacity);
    prevArrow->setOpacity(step.prevOpacity);
}

// The main button of the category dips and comes back to its rest; eye shadow, eyelashes and blusher
// bounce their icon even when their brush was touched.
void MakeUpScene::bounce(const makeup::CategoryRow& row) {
    (this->*row.button)
        ->runAction(
            engine::Sequence::create(engine::MoveTo::create(kBounceTime, design(row.restX, row.restY + 10)),
                                     engine::MoveTo::create(kBounceTime, design(row.restX, row.restY))));
}

void MakeUpScene::openCategoryDesk(int k) {
    const makeup::CategoryRow* row = makeup::findCategory(k);
    // An unknown number, including 0, leaves before anything moves, sounds or changes state.
    if (!row) return;
    bounce(*row);
    Tool_Sound();

    openCategory = k;
    // The reset clears this category's counter as well, so it must come before the counter is set
    // to 1.
    resetPageCounters();
    this->*row->page = 1;

    SideDeskIn();
    showPage(k, 1);
    // All categories show their thumbnails in the same column, so a neighbour's left there would
    // lie among the new ones.
    for (Category c : row->clears) removeThumbs(c);
}

void MakeUpScene::SideDeskIn() {
    game::playGameSound("Slide.mp3");
    moveTo(sideDesk, kDeskTime, design(680.4644f, 522));
    moveTo(pageUpArrow, kDeskTime, design(709.4650f, 830.4769f));
    moveTo(pageDownArrow, kDeskTime, design(709.4650f, 212.4920f));
    // The desk opens on page 1, so the up arrow starts dimmed whatever the last desk left behind.
    pageUpArrow->setOpacity(100);
    pageDownArrow->setOpacity(255);
}

// Moves only the desk and its arrows; the phase steps clear the thumbnails through removeThumbs.
// It does not check whether the desk is in, so the slide sound plays on every phase change.
void MakeUpScene::SideDeskOut() {
    game::playGameSound("Slide.mp3");
    moveTo(sideDesk, kDeskTime, design(makeup::kParkedX, 522));
    moveTo(pageUpArrow, kDeskTime, design(makeup::kParkedX, 808));
    moveTo(pageDownArrow, kDeskTime, design(makeup::kParkedX, 250));
}
