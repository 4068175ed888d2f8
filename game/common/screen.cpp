// The screen base: reading the design frame, placing sprites and hooking up the listeners.
#include "game/common/screen.h"

namespace game {

// Gives screens their common layout and input handling. A screen first copies the current design
// frame into its own fields, then adds sprites through the addSprite overloads, which all end in
// the last one, and finally calls listen() to receive touches and keys. The frame has to be read
// first, because the scale factors start at 0 and sprites would be given a scale of 0.
void Screen::readDesignFrame() {
    const DesignFrame f = DesignFrame::current();
    visibleSize = f.visibleSize;
    frameScaleX = f.frameScaleX;
    frameScaleY = f.frameScaleY;
}

engine::Sprite* Screen::addSprite(const std::string& name, const std::string& image, float x, float y,
                                  int z) {
    return addSprite(name, engine::Sprite::create(image), design(x, y), z);
}

engine::Sprite* Screen::addSprite(const std::string& name, const std::string& image, engine::Vec2 viewPoint,
                                  int z) {
    return addSprite(name, engine::Sprite::create(image), viewPoint, z);
}

// The layer takes ownership of the sprite; the returned pointer is only borrowed and is good while
// the sprite stays a child.
engine::Sprite* Screen::addSprite(const std::string& name, std::unique_ptr<engine::Sprite> sprite,
                                  engine::Vec2 viewPoint, int z) {
    engine::Sprite* s = addChild(std::move(sprite), z);
    s->setName(name);
    s->setPosition(viewPoint);
    s->setScale(frameScaleX, frameScaleY);
    return s;
}

// The lambdas call virtual handlers, so a subclass changes its input by overriding them and need
// not register anything itself.
void Screen::listen() {
    addTouchListener({.onBegan = [this](const engine::Touch& t) { return onTouchBegan(t); },
                      .onMoved = [this](const engine::Touch& t) { onTouchMoved(t); },
                      .onEnded = [this](const engine::Touch& t) { onTouchEnded(t); }});
    addKeyListener({[this](engine::KeyCode k) { onKeyReleased(k); }});
}

// An override that skips this base version must set touchPoint itself if it relies on it.
bool Screen::onTouchBegan(const engine::Touch& touch) {
    touchPoint = convertToNodeSpace(touch.getLocation());
    return true;
}

void Screen::onTouchMoved(const engine::Touch& touch) {
    touchPoint = convertToNodeSpace(touch.getLocation());
}

void Screen::onTouchEnded(const engine::Touch& touch) {
    touchPoint = convertToNodeSpace(touch.getLocation());
}

}  // namespace game
