// Scene-graph nodes: transform, children by z-order, timers, actions and input listeners bound to a node.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "engine/events.h"
#include "engine/geometry.h"

namespace engine {

class Action;
class Scene;

enum class NodeType { Node, Sprite, Particle, Menu, MenuItem };

// The properties timed actions write; each has one deciding action at a time (see Action).
enum class ActionProperty { Position, Scale, Rotation, Opacity, Image, Count };

// Scalar state a screen shows in the simulator's dump, in the order the screen lists it.
using StateValue = std::variant<bool, int64_t, double>;
using StateList = std::vector<std::pair<std::string, StateValue>>;

class alignas(64) Node {
public:
    Node();
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    static std::unique_ptr<Node> create() { return std::make_unique<Node>(); }

    virtual NodeType type() const { return NodeType::Node; }

    // --- identity
    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    int tag() const { return tag_; }
    void setTag(int t) { tag_ = t; }

    // --- transform; the anchor is always the centre of the content rectangle
    Vec2 position() const { return position_; }
    void setPosition(Vec2 p);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    float scaleX() const { return scaleX_; }
    float scaleY() const { return scaleY_; }
    void setScaleX(float s);
    void setScale(float s);  // both
    void setScale(float sx, float sy);
    float rotation() const { return rotation_; }  // degrees, clockwise positive
    void setRotation(float degrees);
    Size contentSize() const { return contentSize_; }
    void setContentSize(Size s);

    // --- look
    int opacity() const { return opacity_; }  // 0 to 255
    void setOpacity(int o);                   // clamped to 0..255
    bool isVisible() const { return visible_; }
    void setVisible(bool v) { visible_ = v; }

    // --- tree; a parent owns its children
    int localZOrder() const { return z_; }
    void setLocalZOrder(int z);  // re-sorts among siblings; keeps the arrival order among equal z
    Node* parent() const { return parent_; }
    template <class T>
    T* addChild(std::unique_ptr<T> child, int z = 0) {
        T* raw = child.get();
        addChildImpl(std::unique_ptr<Node>(std::move(child)), z);
        return raw;
    }
    // Removes and destroys the child (and its subtree, timers, actions and listeners).
    void removeChild(Node* child);
    // Children in drawing order: by z, then by arrival (later on top).
    const std::vector<std::unique_ptr<Node>>& children() const;
    // How many of children() lie below z 0: those are drawn before the node itself, the others after it.
    size_t childrenBehind() const;
    // First descendant (depth first, drawing order) with this name, or null.
    Node* findByName(const std::string& n) const;

    // --- geometry
    Affine nodeToParentTransform() const;
    Affine nodeToWorldTransform() const;  // world = the view (480 x 320 points)
    Vec2 convertToNodeSpace(Vec2 world) const;
    Vec2 convertToWorldSpace(Vec2 local) const;
    // Axis-aligned box of the content rectangle after scale and rotation, in the parent's space.
    // Visibility and opacity do not change it.
    Rect boundingBox() const;

    // --- running state: true while the node is in the running scene (or a scene in a fade)
    bool isRunning() const { return running_; }
    Scene* scene() const;

    // --- actions (stepped every frame in the order run, from the frame after; the one run last decides
    // each property they overlap on)
    Action* runAction(std::unique_ptr<Action> action);
    void stopAllActions();
    int numberOfRunningActions() const;
    // Whether an action run in `runOrder` may write the property: false once an action run later has
    // written it, and from then on that later action's.
    bool claimForAction(ActionProperty p, uint64_t runOrder) {
        // The common case, the latest action on the node writing again what it wrote before, is decided
        // from the first cache line.
        if (runOrder == latestClaim_ && (latestClaimed_ & (1u << unsigned(p)))) return true;
        return claimSlowly(p, runOrder);
    }

    // --- timers; names are listed in the dump
    // Per-frame update: calls update(dt) every frame, listed as "update".
    void scheduleUpdate();
    virtual void update(float dt) { (void)dt; }
    // Repeating callback every `interval` seconds (0 = every frame). Scheduling a name that is already
    // scheduled keeps one entry and takes the new interval.
    void schedule(std::function<void(float)> callback, const std::string& name, float interval);
    // One call after `delay` seconds; then the entry is gone.
    void scheduleOnce(std::function<void(float)> callback, const std::string& name, float delay);
    // Safe from inside the callback itself.
    void unschedule(const std::string& name);
    bool isScheduled(const std::string& name) const;
    // Names of this node's scheduled callbacks: "update" first when scheduled, then in scheduling order.
    std::vector<std::string> scheduledNames() const;

    // --- input (dispatched in scene-graph priority: the node drawn on top first)
    void addTouchListener(TouchListener listener);
    void addKeyListener(KeyListener listener);

    // --- dump support: screens override to describe their scalar members
    virtual StateList describeState() const { return {}; }

    // Engine internals.
    void onEnter();
    void onExit();
    uint64_t serial() const { return serial_; }  // arrival counter, for stable ordering

protected:
    virtual void onContentChanged() {}

private:
    bool claimSlowly(ActionProperty p, uint64_t runOrder);
    void addChildImpl(std::unique_ptr<Node> child, int z);
    void sortChildren() const;
    bool listensInSubtree() const;

    // What every frame's actions and every touch read lies in the node's first cache line (nodes are
    // aligned to one), the property deciders in the second, so a node costs a frame or a touch one or two
    // lines however many nodes there are.
    Vec2 position_;
    float scaleX_ = 1.0f, scaleY_ = 1.0f, rotation_ = 0.0f;
    Size contentSize_;
    int opacity_ = 255;
    bool visible_ = true;
    bool running_ = false;
    mutable bool childrenDirty_ = false;
    // The highest run order among the property deciders, and which properties it decides (bit per
    // property); the deciders are the run orders of the last actions allowed to write each property.
    uint8_t latestClaimed_ = 0;
    uint64_t latestClaim_ = 0;
    uint64_t propertyDeciders_[size_t(ActionProperty::Count)] = {};
    int z_ = 0;
    int actionCount_ = 0;
    int listenerCount_ = 0;
    int timerCount_ = 0;
    std::string name_;
    int tag_ = 0;
    uint64_t serial_ = 0;
    uint64_t arrival_ = 0;
    Node* parent_ = nullptr;
    mutable std::vector<std::unique_ptr<Node>> children_;
    friend class ActionManager;
    friend class Scheduler;
    friend class EventDispatcher;
};

// A layer is a screen. Screens override screenClass() with their class name ("HelloWorld", ...).
// The one drawing order of a subtree, shared by drawing and touch dispatch (which walks it backwards, the
// node drawn last first): the children behind the node, the node itself, then its other children.
// `self()` is called for the node and `child(c)` for each child; the caller recurses.
template <class Self, class Child>
void visitInDrawOrder(const Node& node, Self&& self, Child&& child) {
    const auto& kids = node.children();
    const size_t behind = node.childrenBehind();
    for (size_t i = 0; i < behind; ++i) child(*kids[i]);
    self();
    for (size_t i = behind; i < kids.size(); ++i) child(*kids[i]);
}

class Layer : public Node {
public:
    virtual std::string screenClass() const { return "Layer"; }
};

// The root of one screen; holds the screen's layer.
class Scene : public Node {
public:
    static std::unique_ptr<Scene> create() { return std::make_unique<Scene>(); }
    // The first child that is a Layer, or null.
    Layer* layer() const;
    // screenClass() of the layer, or "" when there is none.
    std::string screenClass() const;
};

}  // namespace engine
