// The makeup screen's touches: the controls a touch reaches, items put on the face, sparkles, sounds, exits.
#include "engine/actions.h"
#include "engine/director.h"
#include "game/app/ads_and_events.h"
#include "game/app/game_config.h"
#include "game/common/look_registry.h"
#include "game/common/sounds.h"
#include "game/screens/MakeUpScene.h"
#include "game/screens/makeup/makeup_items.h"
#include "game/screens/scenes.h"

using makeup::itemFile;

namespace {

constexpr float kSettleTime = 0.2f;

}  // namespace

void MakeUpScene::Tool_Sound() { game::playGameSound("Tap_Sound.mp3"); }
void MakeUpScene::Items_Sounds() { game::playGameSound("MakeUp_Items.mp3"); }
void MakeUpScene::TapSound2() { game::TapSound2(); }

bool MakeUpScene::hit(const engine::Node* node) const {
    return node->boundingBox().containsPoint(touchPoint);
}

void MakeUpScene::settle(engine::Node* tool, float x, float y) {
    tool->runAction(engine::EaseSineIn::create(engine::MoveTo::create(kSettleTime, design(x, y))));
}

void MakeUpScene::overlayChoice(ItemSprites& thumbs, int& choice, ItemSprites& overlays, engine::Sprite* base,
                                int* registry) {
    for (int i = 1; i <= 9; ++i) {
        if (!hit(thumbs[i])) continue;
        choice = i;
        Items_Sounds();
        if (registry) *registry = i;
    }
    // Re-applied on every touch while the desk is open, hit or not.
    if (choice >= 1 && choice <= 9) {
        if (base) base->setVisible(false);
        for (int i = 1; i <= 9; ++i) overlays[i]->setVisible(i == choice);
    }
}

bool MakeUpScene::onTouchBegan(const engine::Touch& touch) {
    touchPoint = convertToNodeSpace(touch.getLocation());

    if (hit(nextArrow)) forwardStep();
    if (hit(prevArrow)) backwardStep();
    if (hit(hairIcon)) openCategoryDesk(makeup::kHair);
    if (hit(eyeIcon)) openCategoryDesk(makeup::kEyeLenses);

    if (phase == 1) {
        if (hit(eyelinerTool)) openCategoryDesk(makeup::kEyeliner);
        if (openCategory == makeup::kEyeliner) {
            armedTool = 1;
            overlayChoice(eyelinerThumbs, eyelinerChoice, eyelinerOverlays, nullptr, nullptr);
            // The eyeliner is recorded on every touch while its desk is open, not only on a thumbnail.
            if (eyelinerChoice >= 1 && eyelinerChoice <= 9) BRIDGE_EYELINER = eyelinerChoice;
        }
        if (hit(eyeShadowIcon) || hit(eyeShadowBrush)) openCategoryDesk(makeup::kEyeShadow);
        if (openCategory == makeup::kEyeShadow) {
            armedTool = 2;
            overlayChoice(eyeShadowThumbs, eyeShadowChoice, eyeShadowOverlays, nullptr, &BRIDGE_EYESHADOW);
        }
    }
    if (phase == 2) {
        if (hit(eyelashIcon) || hit(eyelashBrush)) openCategoryDesk(makeup::kEyelashes);
        if (openCategory == makeup::kEyelashes) {
            armedTool = 3;
            overlayChoice(eyelashThumbs, eyelashChoice, eyelashOverlays, nullptr, &BRIDGE_EYELESH);
        }
        if (hit(eyebrowBrush)) openCategoryDesk(makeup::kEyebrows);
        if (openCategory == makeup::kEyebrows) {
            armedTool = 4;
            overlayChoice(eyebrowThumbs, eyebrowChoice, eyebrowOverlays, baseEyebrows, &BRIDGE_EYEBROW);
        }
    }
    if (phase == 3) {
        if (hit(blusherIcon) || hit(blusherBrush)) openCategoryDesk(makeup::kBlusher);
        if (openCategory == makeup::kBlusher) {
            armedTool = 5;
            overlayChoice(blusherThumbs, blusherChoice, blusherOverlays, nullptr, &BRIDGE_BLUZER);
        }
        if (hit(lipsIcon)) openCategoryDesk(makeup::kLipstick);
        if (openCategory == makeup::kLipstick) {
            armedTool = 6;
            overlayChoice(lipsThumbs, lipsChoice, lipsOverlays, baseLips, &BRIDGE_LIPS);
        }
    }
    // Earring thumbnails are only tested where the touch ends.
    if (phase == 4) {
        if (hit(earringIcon)) openCategoryDesk(makeup::kEarrings);
    }

    if (hit(pageDownArrow)) pageDown();
    if (hit(pageUpArrow)) pageUp();
    return true;
}

void MakeUpScene::onTouchMoved(const engine::Touch& touch) {
    touchPoint = convertToNodeSpace(touch.getLocation());
}

void MakeUpScene::onTouchEnded(const engine::Touch& touch) {
    touchPoint = convertToNodeSpace(touch.getLocation());

    if (hairPage >= 1 && hairPage <= 3) {
        for (int i = 1; i <= 9; ++i) {
            if (!hit(hairThumbs[i])) continue;
            hair->setTexture(itemFile("makeup_hair_", i));
            Items_Sounds();
            BRIDGE_HAIR = i;
        }
    }
    if (eyePage >= 1 && eyePage <= 3) {
        for (int i = 1; i <= 9; ++i) {
            if (!hit(eyeThumbs[i])) continue;
            eyes->setTexture(itemFile("makeup_eyes_", i));
            Particaleyes();
            Items_Sounds();
            BRIDGE_EYES = i;
        }
    }

    switch (armedTool) {
        case 1: eyelinerTool->setRotation(0); break;
        case 2: settle(eyeShadowBrush, 590, 100); break;
        case 3:
            settle(eyelashBrush, 295, 110);
            eyelashBrush->setRotation(0);
            break;
        case 4:
            settle(eyebrowBrush, 515, 60);
            eyebrowBrush->setRotation(0);
            break;
        case 5:
            settle(blusherBrush, 310, 100);
            blusherBrush->setRotation(0);
            break;
        case 6:
            settle(lipsIcon, 545, 110);
            lipsIcon->setRotation(0);
            break;
        default: break;
    }
    armedTool = 0;

    if (earringPage >= 1 && earringPage <= 3) {
        for (int i = 1; i <= 9; ++i) {
            if (!hit(earringThumbs[i])) continue;
            earrings->setTexture(itemFile("makeup_earings_", i));
            Items_Sounds();
            BRIDGE_EARINGS = i;
        }
    }
}

void MakeUpScene::Particaleyes() {
    // The screen never removes older sparkles; the members only follow the newest pair.
    if (leftEyeSparkle) leftEyeSparkle->setName("");
    if (rightEyeSparkle) rightEyeSparkle->setName("");

    leftEyeSparkle = addChild(engine::ParticleSystem::create("star_earring.plist"), 100);
    leftEyeSparkle->setName("leftEyeSparkle");
    leftEyeSparkle->setPosition(design(296.1993f, 547.8768f));
    leftEyeSparkle->setScale(1.7f * frameScaleY);

    rightEyeSparkle = addChild(engine::ParticleSystem::create("star_earring.plist"), 100);
    rightEyeSparkle->setName("rightEyeSparkle");
    rightEyeSparkle->setPosition(design(468.8831f, 547.8768f));
    rightEyeSparkle->setScale(1.7f * frameScaleY);
}

void MakeUpScene::Prev_MakeUp() {
    TapSound2();
    engine::Director::get().replaceSceneWithFade(0.5f, game::createSpaSceneScene());
}

void MakeUpScene::Next_MakeUp() {
    TapSound2();
    game::trackLevelAchieved("Level 2 : Make up Screen");
    game::trackAdjustEvent(game::gameConfig().adjustTokenMakeUp);
    game::showInterstitialIfLoaded();
    engine::Director::get().replaceSceneWithFade(0.5f, game::createDressUpSceneScene());
}
