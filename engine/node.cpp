// Scene-graph nodes: transform, children by z-order and arrival, and their timers, actions and listeners.
#include "engine/node.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/actions.h"
#include "engine/runtime.h"

namespace engine {

namespace {
uint64_t nextArrival = 1;
}

Node::Node() : serial_(nextArrival++) {}

Node::~Node() {
    if (timerCount_ > 0) scheduler().unscheduleAll(this);
    if (actionCount_ > 0) actionManager().removeAll(this);
    if (listenerCount_ > 0) eventDispatcher().removeAll(this);
}

bool Node::claimSlowly(ActionProperty p, uint64_t runOrder) {
    uint64_t& decider = propertyDeciders_[size_t(p)];
    if (runOrder < decider) return false;
    decider = runOrder;
    const auto bit = uint8_t(1u << unsigned(p));
    if (runOrder > latestClaim_) {
        latestClaim_ = runOrder;
        latestClaimed_ = bit;
    } else if (runOrder == latestClaim_) {
        latestClaimed_ |= bit;
    }
    return true;
}

void Node::setPosition(Vec2 p) { position_ = p; }
void Node::setScaleX(float s) { scaleX_ = s; }
void Node::setScale(float s) { scaleX_ = scaleY_ = s; }
void Node::setScale(float sx, float sy) {
    scaleX_ = sx;
    scaleY_ = sy;
}
void Node::setRotation(float degrees) { rotation_ = degrees; }
void Node::setContentSize(Size s) {
    contentSize_ = s;
    onContentChanged();
}
void Node::setOpacity(int o) { opacity_ = std::clamp(o, 0, 255); }

// Whether this node or one below it has listeners. The order in which touches reach listeners changes
// only with the place of a node that has some: a node added, moved or removed with nothing listening
// under it (an effect, a sprite) leaves that order as it was.
bool Node::listensInSubtree() const {
    if (listenerCount_ > 0) return true;
    for (const auto& c : children_)
        if (c->listensInSubtree()) return true;
    return false;
}

void Node::setLocalZOrder(int z) {
    if (z == z_) return;
    z_ = z;
    if (parent_) parent_->childrenDirty_ = true;
    if (listensInSubtree()) eventDispatcher().graphChanged();
}

void Node::addChildImpl(std::unique_ptr<Node> child, int z) {
    if (!child) return;
    Node* raw = child.get();
    raw->parent_ = this;
    raw->z_ = z;
    raw->arrival_ = nextArrival++;
    // The newest child goes after every other of its z: appended behind a child of no greater z, the
    // children stay in order and a scene built front to back never sorts them.
    if (!children_.empty() && children_.back()->z_ > z) childrenDirty_ = true;
    children_.push_back(std::move(child));
    if (running_) raw->onEnter();
    if (raw->listensInSubtree()) eventDispatcher().graphChanged();
}

void Node::removeChild(Node* child) {
    auto it = std::find_if(children_.begin(), children_.end(),
                           [child](const std::unique_ptr<Node>& c) { return c.get() == child; });
    if (it == children_.end()) return;
    if (child->running_) child->onExit();
    const bool listens = child->listensInSubtree();
    children_.erase(it);
    if (listens) eventDispatcher().graphChanged();
}

void Node::sortChildren() const {
    if (!childrenDirty_) return;
    // No two children arrive together, so every way of sorting gives the same order. A scene is
    // mostly built in order, with a few children given a lower z than the last: those few are moved
    // into place one by one; a list out of order throughout is sorted whole.
    const auto before = [](const std::unique_ptr<Node>& a, const std::unique_ptr<Node>& b) {
        if (a->z_ != b->z_) return a->z_ < b->z_;
        return a->arrival_ < b->arrival_;
    };
    constexpr int kFewMoves = 8;
    int moves = 0;
    for (auto it = children_.begin(); it != children_.end(); ++it) {
        if (it == children_.begin() || !before(*it, *(it - 1))) continue;
        if (++moves > kFewMoves) {
            std::sort(it, children_.end(), before);
            std::inplace_merge(children_.begin(), it, children_.end(), before);
            break;
        }
        std::rotate(std::upper_bound(children_.begin(), it, *it, before), it, it + 1);
    }
    childrenDirty_ = false;
}

const std::vector<std::unique_ptr<Node>>& Node::children() const {
    sortChildren();
    return children_;
}

size_t Node::childrenBehind() const {
    sortChildren();
    size_t n = 0;
    while (n < children_.size() && children_[n]->z_ < 0) ++n;
    return n;
}

Node* Node::findByName(const std::string& n) const {
    for (auto& c : children()) {
        if (c->name_ == n) return c.get();
        if (Node* f = c->findByName(n)) return f;
    }
    return nullptr;
}

Affine Node::nodeToParentTransform() const {
    float cs = 1.0f, sn = 0.0f;
    if (rotation_ != 0.0f) {
        const double rad = double(rotation_) * std::numbers::pi / 180.0;
        cs = float(std::cos(rad));
        sn = float(std::sin(rad));
    }
    Affine t;
    // Clockwise rotation in a y-up space, after scaling about the anchor (the centre).
    t.a = cs * scaleX_;
    t.b = -sn * scaleX_;
    t.c = sn * scaleY_;
    t.d = cs * scaleY_;
    const float ax = contentSize_.width * 0.5f, ay = contentSize_.height * 0.5f;
    t.tx = position_.x - (t.a * ax + t.c * ay);
    t.ty = position_.y - (t.b * ax + t.d * ay);
    return t;
}

Affine Node::nodeToWorldTransform() const {
    Affine t = nodeToParentTransform();
    for (const Node* p = parent_; p; p = p->parent_) t = p->nodeToParentTransform() * t;
    return t;
}

Vec2 Node::convertToNodeSpace(Vec2 world) const { return nodeToWorldTransform().inverted().apply(world); }
Vec2 Node::convertToWorldSpace(Vec2 local) const { return nodeToWorldTransform().apply(local); }

Rect Node::boundingBox() const {
    if (rotation_ == 0.0f) {  // the common case of every hit test: no trigonometry, no corners
        const float w = std::fabs(contentSize_.width * scaleX_), h = std::fabs(contentSize_.height * scaleY_);
        return Rect(position_.x - w * 0.5f, position_.y - h * 0.5f, w, h);
    }
    return transformRect(Rect(0, 0, contentSize_.width, contentSize_.height), nodeToParentTransform());
}

void Node::onEnter() {
    running_ = true;
    for (auto& c : children_) c->onEnter();
    if (listenerCount_ > 0) eventDispatcher().graphChanged();
}

void Node::onExit() {
    running_ = false;
    for (auto& c : children_) c->onExit();
    if (listenerCount_ > 0) eventDispatcher().graphChanged();
}

Scene* Node::scene() const {
    const Node* n = this;
    while (n->parent_) n = n->parent_;
    return dynamic_cast<Scene*>(const_cast<Node*>(n));
}

Action* Node::runAction(std::unique_ptr<Action> action) {
    if (!action) return nullptr;
    return actionManager().run(this, std::move(action));
}

void Node::stopAllActions() { actionManager().removeAll(this); }
int Node::numberOfRunningActions() const { return actionCount_; }

void Node::scheduleUpdate() { scheduler().schedule(this, "update", {}, 0, false); }
void Node::schedule(std::function<void(float)> callback, const std::string& name, float interval) {
    scheduler().schedule(this, name, std::move(callback), interval, false);
}
void Node::scheduleOnce(std::function<void(float)> callback, const std::string& name, float delay) {
    scheduler().schedule(this, name, std::move(callback), delay, true);
}
void Node::unschedule(const std::string& name) { scheduler().unschedule(this, name); }
bool Node::isScheduled(const std::string& name) const { return scheduler().isScheduled(this, name); }
std::vector<std::string> Node::scheduledNames() const { return scheduler().names(this); }

void Node::addTouchListener(TouchListener listener) { eventDispatcher().addTouch(this, std::move(listener)); }
void Node::addKeyListener(KeyListener listener) { eventDispatcher().addKey(this, std::move(listener)); }

Layer* Scene::layer() const {
    for (auto& c : children())
        if (auto* l = dynamic_cast<Layer*>(c.get())) return l;
    return nullptr;
}

std::string Scene::screenClass() const {
    Layer* l = layer();
    return l ? l->screenClass() : std::string();
}

}  // namespace engine
