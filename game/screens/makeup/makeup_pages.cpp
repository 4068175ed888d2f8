// The side desk's thumbnail pages (three thumbnails a page), their removal and the page arrows.
#include <algorithm>
#include <vector>

#include "engine/actions.h"
#include "game/screens/MakeUpScene.h"
#include "game/screens/makeup/makeup_categories.h"

namespace {

constexpr float kPageTime = 0.2f;

// The order in which a page starts its moves: its own items first, then the pages after it, then the
// pages before it, nearest first.
std::vector<int> pageOrder(const game::LookCategory& items, int page) {
    std::vector<int> order;
    auto addPage = [&](int p) {
        for (int item = (p - 1) * game::kItemsPerPage + 1;
             item <= std::min(p * game::kItemsPerPage, items.items); ++item)
            order.push_back(item);
    };
    for (int p = page; p <= items.pages(); ++p) addPage(p);
    for (int p = page - 1; p >= 1; --p) addPage(p);
    return order;
}

}  // namespace

void MakeUpScene::showPage(int category, int page) {
    const makeup::CategoryRow* row = makeup::findCategory(category);
    if (!row) return;
    const game::LookCategory& items = row->catalogue();
    if (page < 1 || page > items.pages()) return;
    ItemSprites& thumbs = this->*row->thumbs;
    for (int item : pageOrder(items, page)) {
        float x = makeup::kThumbParkedX;
        float y = makeup::rowY(item);
        if (items.pageOf(item) == page) {
            x = makeup::kThumbShownX;
        } else if (page == 2 && item == 1) {
            y = 720;
        } else if (row->ninthWaitsLow && item == 9 && page < items.pageOf(9)) {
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
    for (int item = 1; item <= row->catalogue().items; ++item)
        moveTo(thumbs[item], kPageTime, design(makeup::kThumbParkedX, parkedY[makeup::rowOf(item)]));
}

void MakeUpScene::pageDown() {
    Tool_Sound();
    const makeup::CategoryRow* row = makeup::findCategory(openCategory);
    if (!row) return;
    const int last = row->catalogue().pages();
    int& c = this->*row->page;
    c += 1;
    if (c >= 2 && c <= last) {
        showPage(openCategory, c);
    } else {
        // Past the last page, and also a counter that a backward step had cleared (0 + 1): the desk
        // keeps what it shows and only the arrows claim the last page.
        c = last;
    }
    pageUpArrow->setOpacity(255);
    pageDownArrow->setOpacity(c == last ? 100 : 255);
}

void MakeUpScene::pageUp() {
    Tool_Sound();
    const makeup::CategoryRow* row = makeup::findCategory(openCategory);
    if (!row) return;
    int& c = this->*row->page;
    c -= 1;
    if (c >= 1 && c < row->catalogue().pages())
        showPage(openCategory, c);
    else
        c = 1;
    pageUpArrow->setOpacity(c == 1 ? 100 : 255);
    pageDownArrow->setOpacity(255);
}
