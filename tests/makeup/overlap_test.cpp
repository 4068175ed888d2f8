// A phase step taken while a button still bounces or a brush still settles: the step's slides decide.
#include "makeup_support.h"

namespace makeup_test {
namespace {

struct Control {
    const char* name;
    float restX, restY;
};

// The controls of each phase at their rest positions.
const std::vector<std::vector<Control>>& phaseControls() {
    static const std::vector<std::vector<Control>> all = {
        {{"hairIcon", 250, 80}, {"eyeIcon", 540, 80}},
        {{"eyelinerTool", 265, 80}, {"eyeShadowIcon", 500, 100}, {"eyeShadowBrush", 590, 100}},
        {{"eyelashIcon", 215, 115}, {"eyelashBrush", 295, 110}, {"eyebrowBrush", 515, 60}},
        {{"blusherIcon", 227, 120}, {"blusherBrush", 310, 100}, {"lipsIcon", 545, 110}},
        {{"earringIcon", 384, 120}},
    };
    return all;
}

// The brush (or the lipstick) a touch's end settles while its category is open.
const char* settlingTool(int category) {
    switch (category) {
        case 4:
            return "eyeShadowBrush";
        case 5:
            return "eyelashBrush";
        case 6:
            return "eyebrowBrush";
        case 7:
            return "blusherBrush";
        case 8:
            return "lipsIcon";
        default:
            return nullptr;
    }
}

using MakeUpOverlapTest = MakeUpTest;

TEST_F(MakeUpOverlapTest, AStepDuringABounceOrASettleLeavesNoControlOfTheOldPhaseOnScreen) {
    const engine::Rect screen(0, 0, 480, 320);
    for (const CategoryCase& c : categories())
        for (const char* arrow : {"nextArrow", "prevArrow"})
            for (bool settling : {false, true}) {
                const bool forward = std::string(arrow) == "nextArrow";
                const int to = c.phase + (forward ? 1 : -1);
                if (to < 0 || to > 4) continue;  // a step past an end slides nothing
                if (settling && !settlingTool(c.number)) continue;
                SCOPED_TRACE(std::string(c.title) + (settling ? " settling, " : " bouncing, ") + arrow);
                openMakeUp();
                goToPhase(c.phase);
                if (settling) {
                    tapAndSettle(c.button);
                    tapNeutral();  // the touch's end starts the settle
                    ASSERT_EQ(node(settlingTool(c.number))->numberOfRunningActions(), 1);
                } else {
                    tapNode(c.button);  // the eyebrow brush and the lipstick also settle as the tap ends
                    ASSERT_GE(node(c.mainButton)->numberOfRunningActions(), 1);
                }
                tapNode(arrow);
                ASSERT_EQ(stateInt("phase"), to);
                settle();
                for (const Control& old : phaseControls()[size_t(c.phase)])
                    EXPECT_FALSE(box(old.name).intersectsRect(screen))
                        << old.name << " is still on the screen";
                for (const Control& now : phaseControls()[size_t(to)])
                    expectAt(now.name, now.restX, now.restY);
            }
}

}  // namespace
}  // namespace makeup_test
