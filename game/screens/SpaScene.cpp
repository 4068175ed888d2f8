// The spa screen's creation sequence and layout, chrome hooks, back key and dump state.
#include "game/screens/SpaScene.h"

#include "engine/director.h"
#include "game/app/ads_and_events.h"
#include "game/common/design_frame.h"
#include "game/screens/scenes.h"
#include "game/screens/spa/spa_layout.h"

// Creates the spa stage and cleans up its looping sound. init() clears the progress state, reads
// the design frame and then adds the character, masks, tools, hit markers, pimples and drops, with
// positions from layout tables that at() turns into layer points. The treatment pages share one
// layout, so buildPageTools() runs once per page and fills the matching entry of treatmentPages.
// Sprites that wait for their turn are parked off screen, hidden or fully transparent.
SpaScene::~SpaScene() {
    // The loop is otherwise stopped only by the shower's release, which never comes once the screen
    // has been replaced: without this it would play over every later screen.
    for (TreatmentPage& p : treatmentPages)
        if (p.showerSoundOn) engine::Director::get().audio().stopEffect(p.showerSoundId);
}

namespace {

// indexed("pimples", 3) gives "pimples[3]", the way the member is written in code.
std::string indexed(const char* member, size_t i) {
    return std::string(member) + "[" + std::to_string(i) + "]";
}
// pageField(2, "towel") gives "treatmentPages[2].towel". Sprite names and the state dump share
// this form.
std::string pageField(size_t page, const char* field) {
    return indexed("treatmentPages", page) + "." + field;
}

}  // namespace

bool SpaScene::init() {
    game::createStageInterstitial();
    scheduleUpdate();

    activeTool = 0;
    // page counts from 1 while pageIndex counts from 0, so both describe the first page here.
    page = 1;
    pageIndex = 0;
    cucumbersDone = false;
    // showerSoundId means something only while showerSoundOn is true; the destructor relies on
    // that flag to decide what to stop.
    for (auto& p : treatmentPages) {
        p.maskDone = false;
        p.showerSoundOn = false;
        p.showerSoundId = 0;
    }

    // Has to come before the build steps, because at() multiplies by the frame scales.
    readDesignFrame();

    buildCharacter();
    buildFaceMasks();
    buildToolPanel();
    buildMarkers();
    buildPimplesAndDrops();

    // The chrome build ends with the sync of the sound item and the effects volume from MUSIC.
    game::ChromeHandlers handlers;
    // Only restart, next and home are set; the prev handler keeps its default on this stage.
    handlers.restart = [this] { restartgame(); };
    handlers.next = [this] { Next_MakeUp(); };
    handlers.home = game::createLevelScreenScene;
    chrome.build(this, game::ChromeKind::Spa, std::move(handlers));

    listen();
    return true;
}

// dyUnscaled is added after scaling, so that offset stays the same on every screen size. With both
// scales at 0.5, a spot of {400, 90} and an offset of 10 becomes (200, 55). A spot marked unscaled
// is returned as it is, and its offset is ignored.
engine::Vec2 SpaScene::at(const spa::Spot& spot) const {
    if (spot.unscaled) return {spot.x, spot.y};
    return {spot.x * frameScaleX, spot.y * frameScaleY + spot.dyUnscaled};
}

void SpaScene::buildCharacter() {
    // One row per sprite. Open and closed eyes both exist from the start and only visibility tells
    // which is seen, so a switch has to change both.
    struct Part {
        engine::Sprite* SpaScene::*member;
        const char* name;
        const char* image;
        spa::Spot at;
        int z;
        bool visible;
    };
    static const Part kParts[] = {
        {&SpaScene::background, "background", "spasection_bg.png", {384, 512}, 0, true},
        {&SpaScene::body, "body", "spasection_body.png", {397.9767f, 409.1689f}, 0, true},
        {&SpaScene::lips, "lips", "spasection_lips.png", {393.9832f, 349.2673f}, 0, true},
        {&SpaScene::headTowel, "headTowel", "spasection_head towel.png", {376.0127f, 671.7376f}, 9, true},
        {&SpaScene::openEyes, "openEyes", "spasection_eyes_041.png", {389.0249f, 536.8544f}, 5, true},
        {&SpaScene::closedEyes, "closedEyes", "spasection_close-eyes.png", {383.9996f, 542.9492f}, 5, false},
        {&SpaScene::dirtyFace, "dirtyFace", "spasection_dirty-face.png", {389.9975f, 499.0325f}, 9, true},
        {&SpaScene::eyebrow, "eyebrow", "spasection_eyebrow.png", {379.0832f, 581.8084f}, 8, true},
    };
    for (const auto& p : kParts) {
        auto* s = addSprite(p.name, p.image, at(p.at), p.z);
        s->setVisible(p.visible);
        this->*p.member = s;
    }
    dirtyFace->setOpacity(255);
    // The member array sets the count, so the layout table needs at least as many entries.
    for (size_t i = 0; i < eyebrowHairs.size(); ++i)
        eyebrowHairs[i] = addSprite(indexed("eyebrowHairs", i), spa::kEyebrowHairs[i].image,
                                    at(spa::kEyebrowHairs[i].at), 10);
}

void SpaScene::buildFaceMasks() {
    for (size_t i = 0; i < treatmentPages.size(); ++i) {
        const auto& layout = spa::kTreatmentPages[i];
        auto* mask =
            addSprite(pageField(i, "faceMask"), layout.maskImage, at(spa::kMaskOnFace), layout.maskZ);
        // The masks already lie on the face and are only transparent, so raising the opacity is
        // enough to reveal one.
        mask->setOpacity(0);
        treatmentPages[i].faceMask = mask;
    }
}

// index must be 0 to 3 and selects both the layout row and the entry to fill. Page 0 differs
// twice: its applier starts hidden, and it creates the shared showerInHand.
void SpaScene::buildPageTools(int index) {
    const auto& layout = spa::kTreatmentPages[index];
    TreatmentPage& p = treatmentPages[index];
    p.product = addSprite(pageField(index, "product"), layout.product.image, at(layout.product.at), 10);
    p.applier = addSprite(pageField(index, "applier"), layout.applier.image, at(layout.applier.at), 10);
    // Only the soap starts hidden; the lotion appliers wait off screen in plain sight.
    if (index == 0) p.applier->setVisible(false);

    auto water = engine::ParticleSystem::create("water_Shower.plist");
    water->setName(pageField(index, "showerWater"));
    water->setPosition(at(spa::kParkedFar));
    // The width factor alone scales the spray, which keeps its proportions on screens of another
    // shape.
    water->setScale(0.6f * frameScaleX);
    // The local pointer is given away by the move, so the name, position and scale are set before
    // it and the member takes what addChild() returns.
    p.showerWater = addChild(std::move(water), 10);

    p.shower = addSprite(pageField(index, "shower"), "spasection_shower.png", at(layout.showerWaiting), 10);
    // The four pages share one shower in hand, made with the first page's tools.
    if (index == 0) {
        showerInHand = addSprite("showerInHand", "spasection_shower_back.png", at({400, 90}), 10);
        showerInHand->setVisible(false);
    }
    p.towel = addSprite(pageField(index, "towel"), "spasection_towel.png", at(layout.towelWaiting), 10);
    // Parked far outside the picture instead of hidden; moving it is enough to make it appear.
    p.towelInHand =
        addSprite(pageField(index, "towelInHand"), "spasection_towel-1.png", at({2000, 2000}), 10);
}

void SpaScene::buildToolPanel() {
    toolPanel = addSprite("toolPanel", "spasection_toolpanel.png", at({383, 80.7084f}), 10);

    // Page 0 goes first and brings showerInHand with it, so at the shared z 10 the tools of pages
    // 1 to 3 are drawn over it. The arrows at z 1000 stay above them all.
    buildPageTools(0);
    nextArrow = addSprite("nextArrow", "next_btn.png", at({714, 235}), 1000);
    nextArrow->setOpacity(255);
    prevArrow = addSprite("prevArrow", "prev_btn.png", at({55, 235}), 1000);
    prevArrow->setOpacity(50);
    for (int i = 1; i < 4; ++i) buildPageTools(i);

    struct Tool {
        // A pointer to the slot, not a member pointer as in buildCharacter(), because a member
        // pointer cannot name a single element of cucumberSlices.
        engine::Sprite** slot;
        std::string name;
        const char* image;
        spa::Spot at;
    };
    const Tool kTools[] = {
        {&tweezers, "tweezers", "spasection_twizzer_open.png", {1524, 80}},
        {&pimpleRemover, "pimpleRemover", "pimple_remover_on_desk.png", {1524, 80}},
        {&cucumberTray, "cucumberTray", "cuke_tray.png", {1524, 70}},
        {&cucumberSlices[0], "cucumberSlices[0]", "spa_cuke.png", {1524, 70}},
        {&cucumberSlices[1], "cucumberSlices[1]", "spa_cuke.png", {1524, 70}},
        {&steamer, "steamer", "steamer.png", {1524, 130}},
    };
    for (const auto& t : kTools) *t.slot = addSprite(t.name, t.image, at(t.at), 10);
    // Must follow the loop, which is what fills pimpleRemover.
    pimpleRemover->setScale(1.2f * frameScaleX, 1.2f * frameScaleY);

    auto smoke = engine::ParticleSystem::create("Smoke.plist");
    smoke->setName("steam");
    smoke->setPosition(at({562.6813f, 250}));
    smoke->setVisible(false);
    // z 50 puts the steam above the tools at z 10 but below the arrows.
    steam = addChild(std::move(smoke), 50);

    // Separate sprites from cucumberSlices: these are fixed over the eyes and hidden, while the
    // others wait off screen with the tray.
    slicesOnEyes[0] = addSprite("slicesOnEyes[0]", "cukeTake.png", at({291.1521f, 527.9932f}), 10);
    slicesOnEyes[1] = addSprite("slicesOnEyes[1]", "cukeTake.png", at({491.8225f, 527.9932f}), 10);
    for (auto* s : slicesOnEyes) s->setVisible(false);
}

// Hit areas only: under the background, never seen.
void SpaScene::buildMarkers() {
    removerTip = addSprite("removerTip", "pimple_dott.png", at(spa::kMarkerParked), -1);
    removerTip->setScale(0.8f * frameScaleX, 0.8f * frameScaleY);
    tweezersTip = addSprite("tweezersTip", "pimple_dott.png", at(spa::kMarkerParked), -1);
    // The targets lie closer together than the slices shown on the eyes: x 318 and 466 against 291
    // and 492, at the same height.
    eyeTargets[0] = addSprite("eyeTargets[0]", "pimple_dott_2.png", at({318.1359f, 527.9932f}), -1);
    eyeTargets[1] = addSprite("eyeTargets[1]", "pimple_dott_2.png", at({465.8573f, 527.9932f}), -1);
    for (auto* t : eyeTargets) t->setOpacity(255);
}

void SpaScene::buildPimplesAndDrops() {
    // Pimples and drops share z 9 with dirtyFace and are drawn over it because they are added
    // later.
    for (size_t i = 0; i < pimples.size(); ++i)
        pimples[i] = addSprite(indexed("pimples", i), "spasection_pimple.png", at(spa::kPimples[i]), 9);
    for (size_t i = 0; i < waterDrops.size(); ++i) {
        waterDrops[i] = addSprite(indexed("waterDrops", i), "water.png", at(spa::kWaterDrops[i]), 9);
        // Drops start transparent but stay visible nodes, so a fade can bring them in.
        waterDrops[i]->setOpacity(0);
    }
}

void SpaScene::restartgame() {
    TapSound2();
    // The new screen starts from its own init(), and destroying this one stops any shower sound
    // still marked as on.
    engine::Director::get().replaceSceneWithFade(0.5f, game::createSpaSceneScene());
}

void SpaScene::update(float dt) { game::interstitialUpkeep(); }

void SpaScene::onKeyReleased(engine::KeyCode key) {
    // Leaves at once without the fade that restartgame() uses.
    if (key == engine::KeyCode::Back) engine::Director::get().replaceScene(game::createLevelScreenScene());
}

engine::StateList SpaScene::describeState() const {
    engine::StateList state = {
        {"page", int64_t(page)},
        {"pageIndex", int64_t(pageIndex)},
        {"activeTool", int64_t(activeTool)},
        {"cucumbersDone", cucumbersDone},
        {"panelClosed", chrome.panelClosed},
    };
    // Adds three entries per page, such as "treatmentPages[0].maskDone". The sound id is reported
    // even when the sound is off, so read it together with showerSoundOn.
    for (size_t i = 0; i < treatmentPages.size(); ++i) {
        const TreatmentPage& p = treatmentPages[i];
        state.emplace_back(pageField(i, "maskDone"), p.maskDone);
        state.emplace_back(pageField(i, "showerSoundOn"), p.showerSoundOn);
        state.emplace_back(pageField(i, "showerSoundId"), int64_t(p.showerSoundId));
    }
    return state;
}
