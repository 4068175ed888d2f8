// Image menu items and the menu that holds them.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/sprite.h"

namespace engine {

class MenuItemImage;
using MenuCallback = std::function<void(MenuItemImage* sender)>;

// An item shown by one image file for its normal and pressed look.
class MenuItemImage : public Sprite {
public:
    static std::unique_ptr<MenuItemImage> create(const std::string& normal, const std::string& pressed,
                                                 MenuCallback callback);
    NodeType type() const override { return NodeType::MenuItem; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool e) { enabled_ = e; }
    // Replaces the normal look (and so the picture shown and the content size).
    void setNormalImage(const std::string& file);
    const std::string& normalImage() const { return imageFile(); }
    void activate();

private:
    MenuCallback callback_;
    bool enabled_ = true;
};

// A menu is positioned like any node and its items are placed relative to it. It claims and swallows a
// touch that begins on an enabled, visible item and activates that item when the touch ends on it.
class Menu : public Node {
public:
    static std::unique_ptr<Menu> create();
    Menu();
    NodeType type() const override { return NodeType::Menu; }
    MenuItemImage* addItem(std::unique_ptr<MenuItemImage> item, int z = 0) {
        return addChild(std::move(item), z);
    }

private:
    MenuItemImage* itemAt(Vec2 world) const;
    MenuItemImage* selected_ = nullptr;
};

}  // namespace engine
