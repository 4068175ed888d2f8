// The makeup screen's creation, its scene graph and catalogue, the chrome, the per-frame upkeep and the dump.
#include "game/screens/MakeUpScene.h"

#include "engine/director.h"
#include "game/app/ads_and_events.h"
#include "game/app/game_config.h"
#include "game/common/design_frame.h"
#include "game/common/screen_factory.h"
#include "game/common/sounds.h"
#include "game/screens/makeup/makeup_items.h"
#include "game/screens/scenes.h"

using makeup::itemFile;

std::unique_ptr<engine::Scene> MakeUpScene::createScene() { return game::createScreenScene<MakeUpScene>(); }

namespace game {
std::unique_ptr<engine::Scene> createMakeUpSceneScene() { return MakeUpScene::createScene(); }
}  // namespace game

engine::Sprite* MakeUpScene::addSprite(const std::string& name, const std::string& image, float x, float y,
                                       int z) {
    auto* s = addChild(engine::Sprite::create(image), z);
    s->setName(name);
    s->setScale(frameScaleX, frameScaleY);
    s->setPosition(design(x, y));
    return s;
}

void MakeUpScene::addOverlay(ItemSprites& group, const std::string& memberName, int n,
                             const std::string& image, float x, float y) {
    group[n] = addSprite(memberName + "[" + std::to_string(n) + "]", image, x, y, 0);
    group[n]->setVisible(false);
}

void MakeUpScene::addThumb(ItemSprites& group, const std::string& memberName, int n, const std::string& image,
                           int z) {
    group[n] = addSprite(memberName + "[" + std::to_string(n) + "]", image, makeup::kThumbParkedX,
                         makeup::rowY(n), z);
}

bool MakeUpScene::init() {
    // The ad hook comes before the layer's own set-up, as on every stage.
    game::createStageInterstitial();
    scheduleUpdate();

    game::AdmobHelper::getInstance()->openURL("LoadingChartboost");

    phase = 0;
    openCategory = 0;
    armedTool = 0;
    resetPageCounters();
    eyelinerChoice = eyeShadowChoice = eyelashChoice = eyebrowChoice = blusherChoice = lipsChoice = 0;

    const game::DesignFrame frame = game::DesignFrame::current();
    visibleSize = frame.visibleSize;
    frameScaleX = frame.frameScaleX;
    frameScaleY = frame.frameScaleY;

    // Equal z-orders draw in arrival order, so the order below is the face's layering.
    background = addSprite("background", "makeup_bg.png", 384, 512, 0);
    body = addSprite("body", "MakeUP_body.png", 385.0266f, 431.1693f, 0);
    for (int n = 1; n <= 9; ++n)
        addOverlay(eyeShadowOverlays, "eyeShadowOverlays", n, itemFile("makeup_eye_shadow_", n), 380.0061f,
                   570.9033f);
    eyesBack = addSprite("eyesBack", "spasection_eyes_back.png", 379.0832f, 556.9540f, 0);
    eyes = addSprite("eyes", "makeup_eyes_01.png", 379.0832f, 549.0380f, 0);
    baseEyebrows = addSprite("baseEyebrows", "makeup_eyebrow_03.png", 375.0848f, 600.8273f, 9);
    teeth = addSprite("teeth", "teeth_MakeUP.png", 380.0061f, 371.2312f, 9);
    baseLips = addSprite("baseLips", "makeup_lips_01.png", 382.0029f, 370.2329f, 9);
    hair = addSprite("hair", "makeup_hair_01.png", 368.0258f, 522.9820f, 9);
    earrings = addSprite("earrings", "makeup_earings_01.png", 378.0094f, 363.2443f, 9);
    toolPanel = addSprite("toolPanel", "tool_pnl.png", 383, 74.7183f, 10);
    sideDesk = addSprite("sideDesk", "side panel.png", 1200, 531.8835f, 9);
    sideDesk->setScaleX(1.3f * frameScaleX);
    pageUpArrow = addSprite("pageUpArrow", "dressup_up.png", 1200, 808, 10);
    pageUpArrow->setOpacity(100);
    pageDownArrow = addSprite("pageDownArrow", "dressup_down.png", 1200, 255, 10);
    pageDownArrow->setOpacity(255);

    for (int n = 1; n <= 9; ++n) addThumb(hairThumbs, "hairThumbs", n, itemFile("makeup_hair_thumb_", n), 9);
    for (int n = 1; n <= 9; ++n)
        addThumb(earringThumbs, "earringThumbs", n, itemFile("makeup_earings_thumb_", n), 10);
    for (int n = 1; n <= 9; ++n) addThumb(eyeThumbs, "eyeThumbs", n, itemFile("makeup_eye_thumb_", n), 9);
    for (int n = 1; n <= 9; ++n)
        addThumb(eyelinerThumbs, "eyelinerThumbs", n, itemFile("makeup_eyeliner_thumb_", n), 9);
    for (int n = 1; n <= 9; ++n)
        addOverlay(eyelinerOverlays, "eyelinerOverlays", n, itemFile("makeup_eyeliner_", n), 377.0300f,
                   555.0089f);
    for (int n = 1; n <= 9; ++n)
        addThumb(eyeShadowThumbs, "eyeShadowThumbs", n, itemFile("makeup_eyeshadow_thumb_", n), 9);
    for (int n = 1; n <= 9; ++n)
        addThumb(eyelashThumbs, "eyelashThumbs", n, itemFile("makeup_eyelash_thumb_", n), 9);
    for (int n = 1; n <= 9; ++n)
        addOverlay(eyelashOverlays, "eyelashOverlays", n, itemFile("makeup_eyelash_", n), 379.0832f,
                   558.8991f);
    for (int n = 1; n <= 9; ++n)
        addThumb(eyebrowThumbs, "eyebrowThumbs", n, itemFile("makeup_eyebrow_thumb_", n), 9);
    for (int n = 1; n <= 9; ++n)
        addOverlay(eyebrowOverlays, "eyebrowOverlays", n, itemFile("makeup_eyebrow_", n), 375.0848f,
                   600.8273f);
    // The blusher set has only eight thumbnail pictures; the ninth shows the second again.
    for (int n = 1; n <= 9; ++n)
        addThumb(blusherThumbs, "blusherThumbs", n, itemFile("makeup_blusher_thumb_", n < 9 ? n : 2), 9);
    for (int n = 1; n <= 9; ++n)
        addOverlay(blusherOverlays, "blusherOverlays", n, itemFile("makeup_blusher_", n), 380.0061f,
                   443.1132f);
    for (int n = 1; n <= 9; ++n)
        addThumb(lipsThumbs, "lipsThumbs", n, itemFile("makeup_lipstik_thumb_", n), 9);
    for (int n = 1; n <= 9; ++n)
        addOverlay(lipsOverlays, "lipsOverlays", n, itemFile("makeup_lips_", n), 382.0029f, 370.2329f);

    nextArrow = addSprite("nextArrow", "next_btn.png", 714, 90, 1000);
    nextArrow->setOpacity(255);
    prevArrow = addSprite("prevArrow", "prev_btn.png", 55, 90, 1000);
    prevArrow->setOpacity(50);

    hairIcon = addSprite("hairIcon", "makeup_hair-icon.png", 250, 80, 10);
    eyeIcon = addSprite("eyeIcon", "makeup_eye-icon.png", 540, 80, 10);
    eyelinerTool = addSprite("eyelinerTool", "makeup_eye-liner.png", 1200, 145, 10);
    eyeShadowIcon = addSprite("eyeShadowIcon", "makeup_eyeshadow-icon.png", 1200, 155, 10);
    eyeShadowBrush = addSprite("eyeShadowBrush", "makeup_eyeshadow-brush_icon.png", 1200, 125, 10);
    eyelashIcon = addSprite("eyelashIcon", "makeup_eyelash-icon.png", 1200, 150, 10);
    eyelashBrush = addSprite("eyelashBrush", "makeup_eyelash-brush_icon.png", 1200, 134, 10);
    eyebrowBrush = addSprite("eyebrowBrush", "makeup_eyeBrow-brush_01.png", 1200, 100, 10);
    blusherIcon = addSprite("blusherIcon", "makeup_blusher-icon..png", 1200, 75, 10);
    blusherBrush = addSprite("blusherBrush", "makeup_blusher-brush_icone.png", 1200, 135, 10);
    lipsIcon = addSprite("lipsIcon", "makeup_lips-icon.png", 1200, 145, 10);
    earringIcon = addSprite("earringIcon", "makeup_earring-icon.png", 1200, 75, 10);

    chrome.build(this, game::ChromeKind::MakeUp,
                 {.restart = [this] { restartgame(); },
                  .prev = [this] { Prev_MakeUp(); },
                  .next = [this] { Next_MakeUp(); }});

    addTouchListener({.onBegan = [this](const engine::Touch& t) { return onTouchBegan(t); },
                      .onMoved = [this](const engine::Touch& t) { onTouchMoved(t); },
                      .onEnded = [this](const engine::Touch& t) { onTouchEnded(t); }});
    addKeyListener({[this](engine::KeyCode k) { onKeyReleased(k); }});
    return true;
}

void MakeUpScene::restartgame() {
    TapSound2();
    engine::Director::get().replaceSceneWithFade(0.5f, game::createMakeUpSceneScene());
}

void MakeUpScene::update(float dt) { game::interstitialUpkeep(); }

void MakeUpScene::onKeyReleased(engine::KeyCode key) {
    if (key == engine::KeyCode::Back) engine::Director::get().replaceScene(game::createLevelScreenScene());
}

engine::StateList MakeUpScene::describeState() const {
    return {
        {"phase", int64_t(phase)},
        {"openCategory", int64_t(openCategory)},
        {"armedTool", int64_t(armedTool)},
        {"hairPage", int64_t(hairPage)},
        {"eyePage", int64_t(eyePage)},
        {"eyelinerPage", int64_t(eyelinerPage)},
        {"eyeShadowPage", int64_t(eyeShadowPage)},
        {"eyelashPage", int64_t(eyelashPage)},
        {"eyebrowPage", int64_t(eyebrowPage)},
        {"blusherPage", int64_t(blusherPage)},
        {"lipsPage", int64_t(lipsPage)},
        {"earringPage", int64_t(earringPage)},
        {"eyelinerChoice", int64_t(eyelinerChoice)},
        {"eyeShadowChoice", int64_t(eyeShadowChoice)},
        {"eyelashChoice", int64_t(eyelashChoice)},
        {"eyebrowChoice", int64_t(eyebrowChoice)},
        {"blusherChoice", int64_t(blusherChoice)},
        {"lipsChoice", int64_t(lipsChoice)},
        {"panelClosed", bool(chrome.panelClosed)},
    };
}
