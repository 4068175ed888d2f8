// The makeup stage: the character's face, the tool panel's five phases, the side desk and its thumbnails.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/events.h"
#include "engine/geometry.h"
#include "engine/node.h"
#include "engine/particles.h"
#include "engine/sprite.h"
#include "game/common/screen.h"
#include "game/common/stage_chrome.h"
#include "game/screens/makeup/makeup_items.h"

namespace makeup {
// Rows are only passed by reference in this header, so the declaration is enough; code that reads
// a row's fields needs the full definition.
struct CategoryRow;
}

// Holds the whole state of the makeup stage: the sprites, the chosen items, the page of each
// category, the open category, the phase and the armed tool. init() sets that state and builds the
// scene, after which touches and the chrome's handlers drive it. The category rows reach the
// thumbnail, overlay and page fields through member pointers, so one set of helpers can work on
// any category.
class MakeUpScene : public game::ScreenOf<MakeUpScene> {
public:
    static constexpr const char* kClassName = "MakeUpScene";
    // The sprites of one category by item number; index 0 stays empty.
    using ItemSprites = std::vector<engine::Sprite*>;

    bool init();
    void update(float dt) override;
    engine::StateList describeState() const override;

    bool onTouchBegan(const engine::Touch& touch) override;
    void onTouchEnded(const engine::Touch& touch) override;
    void onKeyReleased(engine::KeyCode key) override;

    // Sounds.
    void Tool_Sound();
    void TapSound2();

    // Tool panel phases and the side desk.
    void Remove_Phase_1();
    void Remove_Phase_2();
    void Remove_Phase_3();
    void Remove_Phase_4();
    void Return_Phase_1();
    void Return_Phase_2();
    void Return_Phase_3();
    void Return_Phase_4();
    void SideDeskIn();
    void SideDeskOut();
    void forwardStep();
    void backwardStep();
    void openCategoryDesk(int k);

    // Thumbnail pages.
    void pageDown();
    void pageUp();

    // Applying makeup and leaving the stage.
    void Particaleyes();
    void Prev_MakeUp();
    void Next_MakeUp();
    // The chrome's restart item: a new makeup screen through a 0.5 s fade.
    void restartgame();

private:
    // Building the screen, back to front.
    void buildFace();
    // Must run before buildToolPanel(): the panel and its buttons share a z-order, and the one
    // added later is drawn on top.
    void buildDesk();
    void buildCatalogue();
    void buildToolPanel();

    // Needs a row whose overlays pointer is set; rows without overlays have to be filtered out by
    // the caller.
    void addOverlays(const makeup::CategoryRow& row);
    void addThumbs(const makeup::CategoryRow& row);
    void moveTo(engine::Node* node, float duration, engine::Vec2 to);
    void squashWobble(engine::Node* arrow);
    void resetPageCounters();
    void bounce(const makeup::CategoryRow& row);
    void showPage(int category, int page);
    void removeThumbs(int category);
    void chooseOverlay(const makeup::CategoryRow& row);
    void swapFacePicture(const makeup::CategoryRow& row);
    void settleArmedTool();
    bool hit(const engine::Node* node) const;
    void settle(engine::Node* tool, float x, float y);

public:
    // Category rows name several of the fields below by member pointer, and code outside the class
    // can form such pointers only to accessible members.
    game::StageChrome chrome;

    engine::Sprite* background = nullptr;
    engine::Sprite* toolPanel = nullptr;
    engine::Sprite* body = nullptr;
    engine::Sprite* teeth = nullptr;
    engine::Sprite* baseLips = nullptr;
    engine::Sprite* baseEyebrows = nullptr;
    engine::Sprite* eyes = nullptr;
    engine::Sprite* eyesBack = nullptr;
    engine::Sprite* hair = nullptr;
    engine::Sprite* earrings = nullptr;
    engine::Sprite* sideDesk = nullptr;
    engine::Sprite* nextArrow = nullptr;
    engine::Sprite* prevArrow = nullptr;
    engine::Sprite* pageUpArrow = nullptr;
    engine::Sprite* pageDownArrow = nullptr;

    // The twelve buttons of the tool panel, filled by the table in buildToolPanel(). hairIcon and
    // eyeIcon start on the panel, the other ten at the parked x.
    engine::Sprite* hairIcon = nullptr;
    engine::Sprite* eyeIcon = nullptr;
    engine::Sprite* eyelinerTool = nullptr;
    engine::Sprite* eyeShadowIcon = nullptr;
    engine::Sprite* eyeShadowBrush = nullptr;
    engine::Sprite* eyelashIcon = nullptr;
    engine::Sprite* eyelashBrush = nullptr;
    engine::Sprite* eyebrowBrush = nullptr;
    engine::Sprite* blusherIcon = nullptr;
    engine::Sprite* blusherBrush = nullptr;
    engine::Sprite* lipsIcon = nullptr;
    engine::Sprite* earringIcon = nullptr;

    // Empty until addThumbs() sizes each group to its item count plus one, so no index is valid
    // before init().
    ItemSprites hairThumbs{};
    ItemSprites earringThumbs{};
    ItemSprites eyeThumbs{};
    ItemSprites eyelinerThumbs{};
    ItemSprites eyeShadowThumbs{};
    ItemSprites eyelashThumbs{};
    ItemSprites eyebrowThumbs{};
    ItemSprites blusherThumbs{};
    ItemSprites lipsThumbs{};

    // Six groups against nine of thumbnails: hair, earrings and eye lenses have no overlays. The
    // eye shadow group is filled first, with the face.
    ItemSprites eyeShadowOverlays{};
    ItemSprites eyelinerOverlays{};
    ItemSprites eyelashOverlays{};
    ItemSprites eyebrowOverlays{};
    ItemSprites blusherOverlays{};
    ItemSprites lipsOverlays{};

    // Item numbers picked per overlay category, all 0 on a new screen and all part of the state
    // dump.
    int eyelinerChoice = 0;
    int eyeShadowChoice = 0;
    int eyelashChoice = 0;
    int eyebrowChoice = 0;
    int blusherChoice = 0;
    int lipsChoice = 0;

    // Reached through the page pointer of each category row; init() has resetPageCounters() set
    // the starting values.
    int hairPage = 0;
    int eyePage = 0;
    int eyelinerPage = 0;
    int eyeShadowPage = 0;
    int eyelashPage = 0;
    int eyebrowPage = 0;
    int blusherPage = 0;
    int lipsPage = 0;
    int earringPage = 0;

    // kNoCategory means that no category is open, which is how init() leaves it.
    int openCategory = makeup::kNoCategory;
    makeup::Phase phase = makeup::Phase::HairAndLenses;
    makeup::Tool armedTool = makeup::Tool::None;

    // init() does not create the sparkles, so both are null on a fresh screen and need a check
    // before use.
    engine::ParticleSystem* leftEyeSparkle = nullptr;
    engine::ParticleSystem* rightEyeSparkle = nullptr;
};
