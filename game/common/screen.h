// What every screen shares: the design frame it lays itself out in, one way to add a sprite at a design
// point, its touch and key listeners, and its scene factory.
#pragma once

#include <memory>
#include <string>

#include "engine/events.h"
#include "engine/node.h"
#include "engine/sprite.h"
#include "game/common/design_frame.h"
#include "game/common/screen_factory.h"

namespace game {

class Screen : public engine::Layer {
public:
    // The last touch, in this layer's points (the dump shows it on some screens).
    engine::Vec2 touchPoint;
    engine::Size visibleSize;
    float frameScaleX = 0;
    float frameScaleY = 0;

protected:
    // Takes the visible size and the two factors of the frame as they are now; init() calls it first.
    void readDesignFrame();
    DesignFrame frame() const { return {visibleSize, frameScaleX, frameScaleY}; }
    engine::Vec2 design(float x, float y) const { return frame().point(x, y); }

    // A named sprite of `image` at a design point, scaled by the frame's factors.
    engine::Sprite* addSprite(const std::string& name, const std::string& image, float x, float y, int z);
    // The same at a point of the engine's view, for positions that are not plain design points (the
    // spa's fixed offsets), and for a sprite already made.
    engine::Sprite* addSprite(const std::string& name, const std::string& image, engine::Vec2 viewPoint,
                              int z);
    engine::Sprite* addSprite(const std::string& name, std::unique_ptr<engine::Sprite> sprite,
                              engine::Vec2 viewPoint, int z);

    // Registers the touch listener (the three handlers below) and the key listener on this layer. The
    // listeners go with the layer, so the handlers may use the screen freely.
    void listen();
    virtual bool onTouchBegan(const engine::Touch& touch);
    virtual void onTouchMoved(const engine::Touch& touch);
    virtual void onTouchEnded(const engine::Touch& touch);
    virtual void onKeyReleased(engine::KeyCode key) {}
};

// A screen class T with its factory: T::createScene() builds T in a scene of its own. T names itself
// with `static constexpr const char* kClassName`, which the trace and the dump show.
template <class T>
class ScreenOf : public Screen {
public:
    static std::unique_ptr<engine::Scene> createScene() { return createScreenScene<T>(); }
    std::string screenClass() const override { return T::kClassName; }
};

}  // namespace game
