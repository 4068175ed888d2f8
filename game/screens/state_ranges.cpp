// The dump's ranges from the screens' tables: the spa's pages and tools, the makeup's phases, categories,
// tools and desk pages, the wardrobe's pages.
#include "game/screens/state_ranges.h"

#include "game/screens/DressUpScene.h"
#include "game/screens/SpaScene.h"
#include "game/screens/makeup/makeup_categories.h"
#include "game/screens/spa/spa_layout.h"

namespace game {

std::vector<StateRange> stateRanges() {
    std::vector<StateRange> ranges = {
        {"page", 1, SpaScene::kPages},
        {"pageIndex", 0, SpaScene::kPages - 1},
        {"phase", 0, static_cast<int>(makeup::Phase::Earrings)},
        {"openCategory", makeup::kNoCategory, makeup::kEarrings},
        {"armedTool", 0, static_cast<int>(makeup::Tool::Lipstick)},
        {"wardrobePage", 0, DressUpScene::kWardrobePages - 1},
    };
    // A desk's counter is 0 until its desk opens.
    for (const makeup::CategoryRow& row : makeup::categories())
        ranges.push_back({row.pageName, 0, row.catalogue().pages()});
    return ranges;
}

std::vector<int64_t> spaToolNumbers() {
    std::vector<int64_t> tools = {0};
    for (int page = 0; page < 4; ++page)
        for (int t : {spa::kApplierTool[page], spa::kShowerTool[page], spa::kTowelTool[page]})
            tools.push_back(t);
    for (int t :
         {spa::kTweezersTool, spa::kRemoverTool, spa::kSliceTool[0], spa::kSliceTool[1], spa::kSteamerTool})
        tools.push_back(t);
    return tools;
}

}  // namespace game
