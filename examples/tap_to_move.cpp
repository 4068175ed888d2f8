// A sprite that glides to wherever the player taps: a layer, a sprite, a touch listener and a move.
// Runs headless: the program taps twice itself and prints where the sprite is after each glide.
#include <cstdio>
#include <memory>

#include "engine/actions.h"
#include "engine/director.h"
#include "engine/sprite.h"

namespace {

class TapToMove : public engine::Layer {
public:
    TapToMove() {
        // Positions are engine view points: 480 x 320, origin at the bottom left.
        ball = addChild(engine::Sprite::create("makeup_hair-icon.png"));
        ball->setPosition(240, 160);
        // The listener lives as long as this layer: the layer's destructor unregisters it, so `this` is safe.
        engine::TouchListener listener;
        listener.onBegan = [this](const engine::Touch& t) {
            const engine::Vec2 to = convertToNodeSpace(t.location);
            ball->runAction(engine::MoveTo::create(0.5f, to));
            return true;  // claim the touch, so its end is ours too
        };
        addTouchListener(std::move(listener));
    }
    engine::Sprite* ball = nullptr;
};

void frames(int n) {
    for (int i = 0; i < n; ++i) engine::Director::get().mainLoop(1.0f / 60.0f);
}

}  // namespace

int main(int argc, char** argv) {
    engine::Director& director = engine::Director::get();
    director.setAssetRoot(argc > 1 ? argv[1] : BELLADORA_DEFAULT_ASSETS);
    auto scene = engine::Scene::create();
    TapToMove* layer = scene->addChild(std::make_unique<TapToMove>());
    director.runWithScene(std::move(scene));

    bool arrived = true;
    for (engine::Vec2 tap : {engine::Vec2(400, 80), engine::Vec2(60, 280)}) {
        director.touchBegan(tap);  // what a host does with a finger, in view points
        director.touchEnded(tap);
        frames(31);  // half a second and one frame
        const engine::Vec2 at = layer->ball->position();
        std::printf("tap at (%.0f, %.0f): the sprite is at (%.1f, %.1f)\n", tap.x, tap.y, at.x, at.y);
        arrived = arrived && at == tap;
    }
    director.reset();
    return arrived ? 0 : 1;
}
