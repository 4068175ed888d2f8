// The full-screen background and the star effect over it that the home, stage selection and final screens
// open with.
#pragma once

#include <string>

#include "engine/particles.h"
#include "engine/sprite.h"
#include "game/common/design_frame.h"

namespace game {

struct Backdrop {
    engine::Sprite* background = nullptr;
    engine::ParticleSystem* stars = nullptr;
};

// Adds the image at the centre of the visible area and "Back_Stars.plist" at design (384, 512), both at
// z 0 with the frame scale, in that order. The stars get `starsName` for the dump ("" when no member
// holds them).
inline Backdrop addBackdrop(engine::Node& layer, const DesignFrame& frame, const std::string& image,
                            const std::string& starsName) {
    Backdrop b;
    b.background = layer.addChild(engine::Sprite::create(image), 0);
    b.background->setName("backgroundSprite");
    b.background->setPosition(frame.visibleSize.width / 2, frame.visibleSize.height / 2);
    b.background->setScale(frame.frameScaleX, frame.frameScaleY);
    b.stars = layer.addChild(engine::ParticleSystem::create("Back_Stars.plist"), 0);
    b.stars->setName(starsName);
    b.stars->setPosition(frame.point(384, 512));
    b.stars->setScale(frame.frameScaleX, frame.frameScaleY);
    return b;
}

}  // namespace game
