// The side desk's thumbnail pages: one removal and three page functions per category, and the page arrows.
#include "engine/actions.h"
#include "game/screens/MakeUpScene.h"
#include "game/screens/makeup/makeup_categories.h"

namespace {

constexpr float kPageTime = 0.2f;

// The order in which a page starts its moves: its own three items first.
constexpr int kPageOrder[4][9] = {
    {},
    {1, 2, 3, 4, 5, 6, 7, 8, 9},
    {4, 5, 6, 7, 8, 9, 1, 2, 3},
    {7, 8, 9, 4, 5, 6, 1, 2, 3},
};

}  // namespace

void MakeUpScene::showPage(int category, int page) {
    const makeup::CategoryRow* row = makeup::findCategory(category);
    if (!row || page < 1 || page > makeup::kPages) return;
    ItemSprites& thumbs = this->*row->thumbs;
    for (int item : kPageOrder[page]) {
        const int itemPage = (item + 2) / 3;
        float x = makeup::kThumbParkedX;
        float y = makeup::rowY(item);
        if (itemPage == page) {
            x = makeup::kThumbShownX;
        } else if (page == 2 && item == 1) {
            y = 720;
        } else if (row->ninthWaitsLow && page < 3 && item == 9) {
            y = 450;
        }
        moveTo(thumbs[item], kPageTime, design(x, y));
    }
}

void MakeUpScene::removeThumbs(int category) {
    const makeup::CategoryRow* row = makeup::findCategory(category);
    if (!row) return;
    ItemSprites& thumbs = this->*row->thumbs;
    const float parkedY[3] = {row->removedTopY, 585, 450};
    for (int item = 1; item <= makeup::kItems; ++item)
        moveTo(thumbs[item], kPageTime, design(makeup::kThumbParkedX, parkedY[makeup::rowOf(item)]));
}

void MakeUpScene::remove_Hair() { removeThumbs(makeup::kHair); }
void MakeUpScene::Show_Hair1() { showPage(makeup::kHair, 1); }
void MakeUpScene::Show_Hair2() { showPage(makeup::kHair, 2); }
void MakeUpScene::Show_Hair3() { showPage(makeup::kHair, 3); }
void MakeUpScene::remove_Earings() { removeThumbs(makeup::kEarrings); }
void MakeUpScene::Show_Earings1() { showPage(makeup::kEarrings, 1); }
void MakeUpScene::Show_Earings2() { showPage(makeup::kEarrings, 2); }
void MakeUpScene::Show_Earings3() { showPage(makeup::kEarrings, 3); }
void MakeUpScene::remove_Eyelance() { removeThumbs(makeup::kEyeLenses); }
void MakeUpScene::Show_Eyelance1() { showPage(makeup::kEyeLenses, 1); }
void MakeUpScene::Show_Eyelance2() { showPage(makeup::kEyeLenses, 2); }
void MakeUpScene::Show_Eyelance3() { showPage(makeup::kEyeLenses, 3); }
void MakeUpScene::remove_EyeLine() { removeThumbs(makeup::kEyeliner); }
void MakeUpScene::Show_EyeLine1() { showPage(makeup::kEyeliner, 1); }
void MakeUpScene::Show_EyeLine2() { showPage(makeup::kEyeliner, 2); }
void MakeUpScene::Show_EyeLine3() { showPage(makeup::kEyeliner, 3); }
void MakeUpScene::remove_eyeshadow() { removeThumbs(makeup::kEyeShadow); }
void MakeUpScene::Show_EyeShadow1() { showPage(makeup::kEyeShadow, 1); }
void MakeUpScene::Show_EyeShadow2() { showPage(makeup::kEyeShadow, 2); }
void MakeUpScene::Show_EyeShadow3() { showPage(makeup::kEyeShadow, 3); }
void MakeUpScene::remove_eyelesh() { removeThumbs(makeup::kEyelashes); }
void MakeUpScene::Show_EyeLash1() { showPage(makeup::kEyelashes, 1); }
void MakeUpScene::Show_EyeLash2() { showPage(makeup::kEyelashes, 2); }
void MakeUpScene::Show_EyeLash3() { showPage(makeup::kEyelashes, 3); }
void MakeUpScene::remove_Eyebrow() { removeThumbs(makeup::kEyebrows); }
void MakeUpScene::Show_EyeBrow1() { showPage(makeup::kEyebrows, 1); }
void MakeUpScene::Show_EyeBrow2() { showPage(makeup::kEyebrows, 2); }
void MakeUpScene::Show_EyeBrow3() { showPage(makeup::kEyebrows, 3); }
void MakeUpScene::remove_blush() { removeThumbs(makeup::kBlusher); }
void MakeUpScene::Show_Blush1() { showPage(makeup::kBlusher, 1); }
void MakeUpScene::Show_Blush2() { showPage(makeup::kBlusher, 2); }
void MakeUpScene::Show_Blush3() { showPage(makeup::kBlusher, 3); }
void MakeUpScene::remove_lips() { removeThumbs(makeup::kLipstick); }
void MakeUpScene::Show_Lips1() { showPage(makeup::kLipstick, 1); }
void MakeUpScene::Show_Lips2() { showPage(makeup::kLipstick, 2); }
void MakeUpScene::Show_Lips3() { showPage(makeup::kLipstick, 3); }

void MakeUpScene::pageDown() {
    Tool_Sound();
    const makeup::CategoryRow* row = makeup::findCategory(openCategory);
    if (!row) return;
    int& c = this->*row->page;
    pageUpArrow->setOpacity(100);
    pageDownArrow->setOpacity(255);
    c += 1;
    if (c == 2) {
        showPage(openCategory, 2);
        pageUpArrow->setOpacity(255);
        pageDownArrow->setOpacity(255);
    } else if (c == 3) {
        showPage(openCategory, 3);
        pageUpArrow->setOpacity(255);
        pageDownArrow->setOpacity(100);
    } else {
        // Past the last page, and also a counter that a backward step had cleared (0 + 1): the desk
        // keeps what it shows and only the arrows claim the last page.
        c = 3;
        pageUpArrow->setOpacity(255);
        pageDownArrow->setOpacity(100);
    }
}

void MakeUpScene::pageUp() {
    Tool_Sound();
    const makeup::CategoryRow* row = makeup::findCategory(openCategory);
    if (!row) return;
    int& c = this->*row->page;
    c -= 1;
    if (c == 1) {
        showPage(openCategory, 1);
        pageUpArrow->setOpacity(100);
    } else if (c == 2) {
        showPage(openCategory, 2);
        pageUpArrow->setOpacity(255);
    } else {
        c = 1;
        pageUpArrow->setOpacity(100);
    }
    pageDownArrow->setOpacity(255);
}
