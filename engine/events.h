// Input events: the single touch and key releases, as delivered to listeners bound to nodes.
#pragma once

#include <functional>

#include "engine/geometry.h"

namespace engine {

struct Touch {
    Vec2 location;       // view coordinates (480 x 320 points, y up)
    Vec2 startLocation;  // where the touch began
    Vec2 getLocation() const { return location; }
};

// One-by-one touch listener. onBegan returns whether the listener claims the touch; moves and the end of
// a claimed touch go to the listeners that claimed it. A swallowing listener that claims a touch hides the
// touch's beginning from the listeners below it.
struct TouchListener {
    std::function<bool(const Touch&)> onBegan;
    std::function<void(const Touch&)> onMoved;
    std::function<void(const Touch&)> onEnded;
    bool swallowTouches = false;
};

enum class KeyCode { Back, Menu, Enter, Other };

struct KeyListener {
    std::function<void(KeyCode)> onReleased;
};

}  // namespace engine
