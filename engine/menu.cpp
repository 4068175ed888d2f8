// Image menu items and the menu that claims touches on them.
#include "engine/menu.h"

namespace engine {

// Builds image items and lets a menu turn touches into their callbacks. The menu's listener
// remembers the item under the touch when it begins, looks again when it ends, and activates the
// item only if both are the same.
std::unique_ptr<MenuItemImage> MenuItemImage::create(const std::string& normal, const std::string& pressed,
                                                     MenuCallback callback) {
    (void)pressed;  // the game uses the same file for both looks
    auto item = std::make_unique<MenuItemImage>();
    item->setTexture(normal);
    item->callback_ = std::move(callback);
    return item;
}

void MenuItemImage::setNormalImage(const std::string& file) { setTexture(file); }

void MenuItemImage::activate() {
    if (enabled_ && callback_) callback_(this);
}

std::unique_ptr<Menu> Menu::create() { return std::make_unique<Menu>(); }

Menu::Menu() {
    TouchListener l;
    l.swallowTouches = true;
    l.onBegan = [this](const Touch& t) {
        if (!isVisible()) return false;
        // Returning false for a miss leaves the touch unclaimed.
        selected_ = itemAt(t.location);
        return selected_ != nullptr;
    };
    l.onEnded = [this](const Touch& t) {
        MenuItemImage* item = itemAt(t.location);
        MenuItemImage* chosen = selected_;
        // Cleared before the callback runs; the old pointer is only compared, never followed.
        selected_ = nullptr;
        if (item && item == chosen) item->activate();
    };
    addTouchListener(std::move(l));
}

MenuItemImage* Menu::itemAt(Vec2 world) const {
    // Bounding boxes are in the menu's own space, so the touch is converted once for all items.
    const Vec2 local = convertToNodeSpace(world);
    const auto& kids = children();
    // Children are sorted back to front, so walking in reverse finds the topmost item first.
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        if ((*it)->type() != NodeType::MenuItem) continue;
        auto* item = static_cast<MenuItemImage*>(it->get());
        if (item->isVisible() && item->isEnabled() && item->boundingBox().containsPoint(local)) return item;
    }
    return nullptr;
}

}  // namespace engine
