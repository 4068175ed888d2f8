// The makeup tool panel's five phases, the phase arrows, opening a category and sliding the side desk.
#include <vector>

#include "engine/actions.h"
#include "game/common/sounds.h"
#include "game/screens/MakeUpScene.h"
#include "game/screens/makeup/makeup_items.h"

namespace {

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

void MakeUpScene::moveTo(engine::Node* node, float duration, engine::Vec2 to) {
    node->runAction(engine::MoveTo::create(duration, to));
}

void MakeUpScene::resetPageCounters() {
    hairPage = eyePage = eyelinerPage = eyeShadowPage = eyelashPage = eyebrowPage = blusherPage = lipsPage =
        earringPage = 0;
}

int& MakeUpScene::pageOf(int category) {
    switch (category) {
        case makeup::kHair: return hairPage;
        case makeup::kEyeLenses: return eyePage;
        case makeup::kEyeliner: return eyelinerPage;
        case makeup::kEyeShadow: return eyeShadowPage;
        case makeup::kEyelashes: return eyelashPage;
        case makeup::kEyebrows: return eyebrowPage;
        case makeup::kBlusher: return blusherPage;
        case makeup::kLipstick: return lipsPage;
        default: return earringPage;
    }
}

namespace {

void runSlides(MakeUpScene& s, const std::vector<Slide>& slides) {
    for (const Slide& m : slides) {
        engine::Vec2 to{m.x * s.frameScaleX + m.screenShift, m.y * s.frameScaleY};
        (s.*m.sprite)->runAction(engine::MoveTo::create(kSlideTime, to));
    }
}

}  // namespace

void MakeUpScene::Remove_Phase_1() {
    runSlides(*this, {{&MakeUpScene::hairIcon, -780, 80},
                      {&MakeUpScene::eyeIcon, -480, 75},
                      {&MakeUpScene::eyelinerTool, 265, 80},
                      {&MakeUpScene::eyeShadowIcon, 500, 100},
                      {&MakeUpScene::eyeShadowBrush, 590, 100}});
}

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

void MakeUpScene::Remove_Phase_4() {
    runSlides(*this, {{&MakeUpScene::blusherIcon, 227, 80, -1000},
                      {&MakeUpScene::blusherBrush, 310, 100, -1000},
                      {&MakeUpScene::lipsIcon, 545, 125, -1000},
                      {&MakeUpScene::earringIcon, 384, 120}});
}

void MakeUpScene::Return_Phase_1() {
    runSlides(*this, {{&MakeUpScene::hairIcon, 250, 80},
                      {&MakeUpScene::eyeIcon, 540, 80},
                      {&MakeUpScene::eyelinerTool, 1200, 150},
                      {&MakeUpScene::eyeShadowIcon, 1200, 125},
                      {&MakeUpScene::eyeShadowBrush, 1200, 135}});
}

void MakeUpScene::Return_Phase_2() {
    runSlides(*this, {{&MakeUpScene::eyelinerTool, 265, 80},
                      {&MakeUpScene::eyeShadowIcon, 500, 100},
                      {&MakeUpScene::eyeShadowBrush, 590, 100},
                      {&MakeUpScene::eyelashIcon, 1200, 140},
                      {&MakeUpScene::eyelashBrush, 1200, 145},
                      {&MakeUpScene::eyebrowBrush, 1200, 135}});
}

void MakeUpScene::Return_Phase_3() {
    runSlides(*this, {{&MakeUpScene::eyelashIcon, 215, 115},
                      {&MakeUpScene::eyelashBrush, 295, 110},
                      {&MakeUpScene::eyebrowBrush, 515, 60},
                      {&MakeUpScene::blusherIcon, 1200, 75},
                      {&MakeUpScene::blusherBrush, 1200, 85},
                      {&MakeUpScene::lipsIcon, 1200, 125}});
}

void MakeUpScene::Return_Phase_4() {
    runSlides(*this, {{&MakeUpScene::blusherIcon, 227, 120},
                      {&MakeUpScene::blusherBrush, 310, 100},
                      {&MakeUpScene::lipsIcon, 545, 110},
                      {&MakeUpScene::earringIcon, 384, 148, 1000}});
}

void MakeUpScene::squashWobble(engine::Node* arrow) {
    const float sx = frameScaleX, sy = frameScaleY;
    arrow->runAction(engine::Sequence::create(
        engine::ScaleTo::create(0.1f, 0.7f * sx, sy), engine::ScaleTo::create(0.1f, sx, 0.7f * sy),
        engine::ScaleTo::create(0.1f, 0.7f * sx, sy), engine::ScaleTo::create(0.1f, sx, 0.7f * sy),
        engine::ScaleTo::create(0.1f, sx, 0.7f * sy), engine::ScaleTo::create(0.1f, sx, sy)));
}

void MakeUpScene::forwardStep() {
    Tool_Sound();
    phase += 1;
    armedTool = 0;
    openCategory = 0;
    resetPageCounters();
    squashWobble(nextArrow);
    switch (phase) {
        case 1:
            Remove_Phase_1();
            remove_Hair();
            remove_Eyelance();
            SideDeskOut();
            prevArrow->setOpacity(255);
            nextArrow->setOpacity(255);
            break;
        case 2:
            Remove_Phase_2();
            remove_EyeLine();
            remove_eyeshadow();
            SideDeskOut();
            prevArrow->setOpacity(255);
            nextArrow->setOpacity(255);
            break;
        case 3:
            Remove_Phase_3();
            remove_eyelesh();
            remove_Eyebrow();
            SideDeskOut();
            prevArrow->setOpacity(255);
            nextArrow->setOpacity(255);
            break;
        case 4:
            Remove_Phase_4();
            remove_blush();
            remove_lips();
            SideDeskOut();
            prevArrow->setOpacity(255);
            nextArrow->setOpacity(100);
            break;
        default: phase = 4; break;
    }
}

void MakeUpScene::backwardStep() {
    phase -= 1;
    Tool_Sound();
    // The open category survives a step back; only the pages forget it.
    resetPageCounters();
    squashWobble(prevArrow);
    switch (phase) {
        case 0:
            Return_Phase_1();
            remove_EyeLine();
            remove_eyeshadow();
            SideDeskOut();
            nextArrow->setOpacity(255);
            prevArrow->setOpacity(100);
            break;
        case 1:
            Return_Phase_2();
            remove_eyelesh();
            remove_Eyebrow();
            SideDeskOut();
            nextArrow->setOpacity(255);
            prevArrow->setOpacity(255);
            break;
        case 2:
            Return_Phase_3();
            remove_lips();
            remove_blush();
            SideDeskOut();
            nextArrow->setOpacity(255);
            prevArrow->setOpacity(255);
            break;
        case 3:
            Return_Phase_4();
            remove_Earings();
            SideDeskOut();
            nextArrow->setOpacity(255);
            prevArrow->setOpacity(255);
            break;
        default: phase = 0; break;
    }
}

void MakeUpScene::openCategoryDesk(int k) {
    // The main button of each category and its rest position; eye shadow, eyelashes and blusher bounce
    // their icon even when their brush was touched.
    struct Bounce {
        engine::Sprite* MakeUpScene::*button;
        float x, y;
    };
    static const Bounce bounces[10] = {
        {nullptr, 0, 0},
        {&MakeUpScene::hairIcon, 250, 80},
        {&MakeUpScene::eyeIcon, 540, 80},
        {&MakeUpScene::eyelinerTool, 265, 80},
        {&MakeUpScene::eyeShadowIcon, 500, 100},
        {&MakeUpScene::eyelashIcon, 215, 115},
        {&MakeUpScene::eyebrowBrush, 515, 60},
        {&MakeUpScene::blusherIcon, 227, 120},
        {&MakeUpScene::lipsIcon, 545, 110},
        {&MakeUpScene::earringIcon, 384, 120},
    };
    const Bounce& b = bounces[k];
    (this->*b.button)
        ->runAction(engine::Sequence::create(engine::MoveTo::create(kBounceTime, design(b.x, b.y + 10)),
                                             engine::MoveTo::create(kBounceTime, design(b.x, b.y))));

    Tool_Sound();

    openCategory = k;
    resetPageCounters();
    pageOf(k) = 1;

    SideDeskIn();
    switch (k) {
        case makeup::kHair:
            Show_Hair1();
            remove_Eyelance();
            break;
        case makeup::kEyeLenses:
            Show_Eyelance1();
            remove_Hair();
            break;
        case makeup::kEyeliner:
            Show_EyeLine1();
            remove_eyeshadow();
            break;
        case makeup::kEyeShadow:
            Show_EyeShadow1();
            remove_EyeLine();
            break;
        case makeup::kEyelashes:
            Show_EyeLash1();
            remove_Eyebrow();
            break;
        case makeup::kEyebrows:
            Show_EyeBrow1();
            remove_eyelesh();
            break;
        case makeup::kBlusher:
            Show_Blush1();
            remove_eyelesh();
            remove_Eyebrow();
            remove_lips();
            break;
        case makeup::kLipstick:
            Show_Lips1();
            remove_blush();
            break;
        case makeup::kEarrings: Show_Earings1(); break;
    }
}

void MakeUpScene::SideDeskIn() {
    game::playGameSound("Slide.mp3");
    moveTo(sideDesk, kDeskTime, design(680.4644f, 522));
    moveTo(pageUpArrow, kDeskTime, design(709.4650f, 830.4769f));
    moveTo(pageDownArrow, kDeskTime, design(709.4650f, 212.4920f));
    pageUpArrow->setOpacity(100);
    pageDownArrow->setOpacity(255);
}

void MakeUpScene::SideDeskOut() {
    game::playGameSound("Slide.mp3");
    moveTo(sideDesk, kDeskTime, design(1200, 522));
    moveTo(pageUpArrow, kDeskTime, design(1200, 808));
    moveTo(pageDownArrow, kDeskTime, design(1200, 250));
}
