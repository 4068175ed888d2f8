// The makeup screen's creation, its scene graph and catalogue, the chrome, the per-frame upkeep and the dump.
#include "game/screens/MakeUpScene.h"

#include "engine/director.h"
#include "game/app/ads_and_events.h"
#include "game/app/game_config.h"
#include "game/common/sounds.h"
#include "game/screens/makeup/makeup_categories.h"
#include "game/screens/scenes.h"

// Builds the makeup stage from a table of categories and reports its state. Each category row
// supplies a catalogue, positions and pointers to the members that hold its sprites, so
// addOverlays() and addThumbs() serve all categories alike. init() resets the stage state, reads
// the design frame, then builds face, desk, catalogue and tool panel in drawing order before it
// adds the chrome and starts listening. The same rows later supply the page counters for the state
// dump.
void MakeUpScene::addOverlays(const makeup::CategoryRow& row) {
    const game::LookCategory& items = row.catalogue();
    ItemSprites& group = this->*row.overlays;
    // One slot more than there are items, so that the index is the item number: 8 items give slots
    // 0 to 8, with slot 0 null. Code that walks the whole group has to skip slot 0.
    group.assign(items.items + 1, nullptr);
    for (int n = 1; n <= items.items; ++n) {
        group[n] = addSprite(std::string(row.overlaysName) + "[" + std::to_string(n) + "]",
                             items.makeupPicture.file(n), row.overlayX, row.overlayY, 0);
        // Overlays already sit at their place on the face, so only visibility keeps them from
        // showing.
        group[n]->setVisible(false);
    }
}

// Thumbnails use the same numbering from 1 as the overlays. Unlike those they stay visible and are
// kept away by their parked x, while rowY() gives each item number its height.
void MakeUpScene::addThumbs(const makeup::CategoryRow& row) {
    const game::LookCategory& items = row.catalogue();
    ItemSprites& group = this->*row.thumbs;
    group.assign(items.items + 1, nullptr);
    for (int n = 1; n <= items.items; ++n)
        group[n] = addSprite(std::string(row.thumbsName) + "[" + std::to_string(n) + "]",
                             items.makeupThumb.file(n), makeup::kThumbParkedX, makeup::rowY(n), row.thumbZ);
}

bool MakeUpScene::init() {
    // The ad hook comes before the layer's own set-up, as on every stage.
    game::createStageInterstitial();
    scheduleUpdate();

    game::AdmobHelper::getInstance()->openURL("LoadingChartboost");

    phase = makeup::Phase::HairAndLenses;
    openCategory = makeup::kNoCategory;
    armedTool = makeup::Tool::None;
    resetPageCounters();
    // 0 fits no item, since item numbers start at 1 and slot 0 of the overlay groups is null.
    eyelinerChoice = eyeShadowChoice = eyelashChoice = eyebrowChoice = blusherChoice = lipsChoice = 0;

    // Equal z-orders draw in arrival order, so the order of these steps is the face's layering.
    readDesignFrame();
    buildFace();
    buildDesk();
    buildCatalogue();
    buildToolPanel();

    // The restart, prev and next handlers capture this and are valid only while this screen lives.
    // The home handler is a plain scene factory and needs no screen.
    chrome.build(this, game::ChromeKind::MakeUp,
                 {.restart = [this] { restartgame(); },
                  .prev = [this] { Prev_MakeUp(); },
                  .next = [this] { Next_MakeUp(); },
                  .home = game::createLevelScreenScene});
    listen();
    return true;
}

void MakeUpScene::buildFace() {
    background = addSprite("background", "makeup_bg.png", 384, 512, 0);
    body = addSprite("body", "MakeUP_body.png", 385.0266f, 431.1693f, 0);
    // Eye shadow lies under the eyes; every other overlay comes with its thumbnails.
    addOverlays(*makeup::findCategory(makeup::kEyeShadow));
    // The white of the scene's layering rests on arrival: this picture and the eyes share z 0, so
    // it has to be added first to lie behind them.
    eyesBack = addSprite("eyesBack", "spasection_eyes_back.png", 379.0832f, 556.9540f, 0);
    eyes = addSprite("eyes", "makeup_eyes_01.png", 379.0832f, 549.0380f, 0);
    baseEyebrows = addSprite("baseEyebrows", "makeup_eyebrow_03.png", 375.0848f, 600.8273f, 9);
    // Teeth and lips share z 9 and nearly the same centre; adding the teeth first puts the lips
    // over them.
    teeth = addSprite("teeth", "teeth_MakeUP.png", 380.0061f, 371.2312f, 9);
    baseLips = addSprite("baseLips", "makeup_lips_01.png", 382.0029f, 370.2329f, 9);
    hair = addSprite("hair", "makeup_hair_01.png", 368.0258f, 522.9820f, 9);
    earrings = addSprite("earrings", "makeup_earings_01.png", 378.0094f, 363.2443f, 9);
}

void MakeUpScene::buildDesk() {
    toolPanel = addSprite("toolPanel", "tool_pnl.png", 383, 74.7183f, 10);
    sideDesk = addSprite("sideDesk", "side panel.png", makeup::kParkedX, 531.8835f, 9);
    // Only the width is stretched; the height keeps the scale it got from addSprite().
    sideDesk->setScaleX(1.3f * frameScaleX);
    pageUpArrow = addSprite("pageUpArrow", "dressup_up.png", makeup::kParkedX, 808, 10);
    // The arrows start dimmed for up (100 of 255) and full for down, as suits a list that begins
    // at its top.
    pageUpArrow->setOpacity(100);
    pageDownArrow = addSprite("pageDownArrow", "dressup_down.png", makeup::kParkedX, 255, 10);
    pageDownArrow->setOpacity(255);
}

void MakeUpScene::buildCatalogue() {
    using namespace makeup;
    // This order is also the arrival order of the overlays, which all use z 0: eyeliner goes in
    // before eyelashes, and lipstick comes last.
    for (Category c :
         {kHair, kEarrings, kEyeLenses, kEyeliner, kEyeShadow, kEyelashes, kEyebrows, kBlusher, kLipstick}) {
        // The result is dereferenced unchecked, so every category listed above must have a row in
        // the table.
        const CategoryRow& row = *findCategory(c);
        addThumbs(row);
        // A row without overlays has a null member pointer, which must not be followed. Eye shadow
        // was already built by buildFace(); a second call would overwrite its pointers and leave
        // the first set of sprites in the scene with nothing referring to them.
        if (row.overlays && c != kEyeShadow) addOverlays(row);
    }
}

void MakeUpScene::buildToolPanel() {
    nextArrow = addSprite("nextArrow", "next_btn.png", 714, 90, 1000);
    nextArrow->setOpacity(255);
    prevArrow = addSprite("prevArrow", "prev_btn.png", 55, 90, 1000);
    // Almost transparent, since the stage opens in its first phase and there is no earlier one to
    // return to.
    prevArrow->setOpacity(50);

    // Phase 0's buttons start on the panel; the later phases' wait beyond the right edge.
    struct Button {
        // A member pointer lets one loop both create the sprite and store it in the right field.
        engine::Sprite* MakeUpScene::*member;
        const char* name;
        const char* image;
        float x, y;
    };
    const float parked = makeup::kParkedX;
    const Button buttons[] = {
        {&MakeUpScene::hairIcon, "hairIcon", "makeup_hair-icon.png", 250, 80},
        {&MakeUpScene::eyeIcon, "eyeIcon", "makeup_eye-icon.png", 540, 80},
        {&MakeUpScene::eyelinerTool, "eyelinerTool", "makeup_eye-liner.png", parked, 145},
        {&MakeUpScene::eyeShadowIcon, "eyeShadowIcon", "makeup_eyeshadow-icon.png", parked, 155},
        {&MakeUpScene::eyeShadowBrush, "eyeShadowBrush", "makeup_eyeshadow-brush_icon.png", parked, 125},
        {&MakeUpScene::eyelashIcon, "eyelashIcon", "makeup_eyelash-icon.png", parked, 150},
        {&MakeUpScene::eyelashBrush, "eyelashBrush", "makeup_eyelash-brush_icon.png", parked, 134},
        {&MakeUpScene::eyebrowBrush, "eyebrowBrush", "makeup_eyeBrow-brush_01.png", parked, 100},
        {&MakeUpScene::blusherIcon, "blusherIcon", "makeup_blusher-icon..png", parked, 75},
        {&MakeUpScene::blusherBrush, "blusherBrush", "makeup_blusher-brush_icone.png", parked, 135},
        {&MakeUpScene::lipsIcon, "lipsIcon", "makeup_lips-icon.png", parked, 145},
        {&MakeUpScene::earringIcon, "earringIcon", "makeup_earring-icon.png", parked, 75},
    };
    // The buttons share z 10 with toolPanel and show on top only because buildDesk() added the
    // panel earlier.
    for (const Button& b : buttons) this->*b.member = addSprite(b.name, b.image, b.x, b.y, 10);
}

void MakeUpScene::restartgame() {
    TapSound2();
    // Nothing is reset in place: a fresh screen runs init() again and sets the phase, choices and
    // pages anew.
    engine::Director::get().replaceSceneWithFade(0.5f, game::createMakeUpSceneScene());
}

void MakeUpScene::update(float dt) { game::interstitialUpkeep(); }

void MakeUpScene::onKeyReleased(engine::KeyCode key) {
    if (key == engine::KeyCode::Back) engine::Director::get().replaceScene(game::createLevelScreenScene());
}

engine::StateList MakeUpScene::describeState() const {
    engine::StateList state = {
        {"phase", int64_t(static_cast<int>(phase))},
        {"openCategory", int64_t(openCategory)},
        {"armedTool", int64_t(static_cast<int>(armedTool))},
    };
    // Each row names its own counter, so a category added to the table appears in the dump without
    // a change here.
    for (const makeup::CategoryRow& row : makeup::categories())
        state.emplace_back(row.pageName, int64_t(this->*row.page));
    state.insert(state.end(), {
                                  {"eyelinerChoice", int64_t(eyelinerChoice)},
                                  {"eyeShadowChoice", int64_t(eyeShadowChoice)},
                                  {"eyelashChoice", int64_t(eyelashChoice)},
                                  {"eyebrowChoice", int64_t(eyebrowChoice)},
                                  {"blusherChoice", int64_t(blusherChoice)},
                                  {"lipsChoice", int64_t(lipsChoice)},
                                  {"panelClosed", bool(chrome.panelClosed)},
                              });
    return state;
}
