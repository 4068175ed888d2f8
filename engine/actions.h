// Timed actions on nodes: moves, scales, rotations, fades, frame animations, sequences, easing.
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "engine/geometry.h"
#include "engine/node.h"

namespace engine {

// An action is started on its node when run (its start value is taken then) and stepped every frame from
// the next one. Finishing sets the exact end value.
//
// Overlaps: every action run on a node carries the order in which the game ran it; the actions inside a
// sequence, a repeat or an easing carry their outer action's order. Once an action has written one of the
// node's properties (position, scale, rotation, opacity, image), the actions run before it write that
// property no more, so the one run last decides where the node ends, however long the others last.
class alignas(64) Action {
public:
    virtual ~Action() = default;
    virtual void startWithTarget(Node* target);
    // Advances by dt seconds of game time.
    virtual void step(float dt) = 0;
    virtual bool isDone() const = 0;
    Node* target() const { return target_; }
    int tag() const { return tag_; }
    void setTag(int t) { tag_ = t; }
    uint64_t runOrder() const { return runOrder_; }
    void setRunOrder(uint64_t order) { runOrder_ = order; }

    // Actions of one cache line come from the line pool, so a frame's actions lie side by side.
    static void* operator new(std::size_t bytes);
    static void* operator new(std::size_t bytes, std::align_val_t);
    static void operator delete(void* p, std::size_t bytes);
    static void operator delete(void* p, std::size_t bytes, std::align_val_t);

protected:
    // Starts an action that is part of this one; it takes this action's run order.
    void startInner(Action& inner, Node* target) const {
        inner.runOrder_ = runOrder_;
        inner.startWithTarget(target);
    }
    // Whether this action may write the property now; false once an action run later has written it.
    bool mayWrite(ActionProperty p) const { return target_->claimForAction(p, runOrder_); }

    Node* target_ = nullptr;
    uint64_t runOrder_ = 0;
    int tag_ = 0;
};

// An action of fixed duration, driven by progress t in [0, 1].
class FiniteAction : public Action {
public:
    explicit FiniteAction(float duration) : duration_(duration) {}
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return elapsed_ >= duration_ && started_; }
    float duration() const { return duration_; }
    // Sets the state for progress t (0 = start value, 1 = exact end value).
    virtual void update(float t) = 0;

protected:
    float duration_;
    double elapsed_ = 0.0;
    bool started_ = false;
};

class MoveTo : public FiniteAction {
public:
    static std::unique_ptr<MoveTo> create(float duration, Vec2 to);
    MoveTo(float duration, Vec2 to) : FiniteAction(duration), to_(to) {}
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    Vec2 from_, to_;
};

class ScaleTo : public FiniteAction {
public:
    static std::unique_ptr<ScaleTo> create(float duration, float sx, float sy);
    static std::unique_ptr<ScaleTo> create(float duration, float s) { return create(duration, s, s); }
    ScaleTo(float duration, float sx, float sy) : FiniteAction(duration), toX_(sx), toY_(sy) {}
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float fromX_ = 1, fromY_ = 1, toX_, toY_;
};

class RotateTo : public FiniteAction {
public:
    static std::unique_ptr<RotateTo> create(float duration, float degrees);
    RotateTo(float duration, float degrees) : FiniteAction(duration), to_(degrees) {}
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float from_ = 0, to_;
};

// Opacity from its current value down to 0.
class FadeOut : public FiniteAction {
public:
    static std::unique_ptr<FadeOut> create(float duration);
    explicit FadeOut(float duration) : FiniteAction(duration) {}
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    int from_ = 255;
};

class DelayTime : public FiniteAction {
public:
    static std::unique_ptr<DelayTime> create(float duration);
    explicit DelayTime(float duration) : FiniteAction(duration) {}
    void update(float) override {}
};

// Frames of image files, shown one after another on a sprite, `delay` seconds each.
struct Animation {
    std::vector<std::string> frames;
    float delay = 0.1f;
};

class Animate : public FiniteAction {
public:
    static std::unique_ptr<Animate> create(std::shared_ptr<const Animation> animation);
    explicit Animate(std::shared_ptr<const Animation> a);
    void update(float t) override;

private:
    std::shared_ptr<const Animation> animation_;
    int shown_ = -1;
};

// Runs actions one after another.
class Sequence : public Action {
public:
    static std::unique_ptr<Sequence> create(std::vector<std::unique_ptr<Action>> actions);
    template <class... A>
    static std::unique_ptr<Sequence> create(std::unique_ptr<A>... actions) {
        std::vector<std::unique_ptr<Action>> v;
        (v.push_back(std::move(actions)), ...);
        return create(std::move(v));
    }
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return index_ >= actions_.size(); }

private:
    std::vector<std::unique_ptr<Action>> actions_;
    size_t index_ = 0;
};

// Restarts its inner action whenever it finishes, for ever.
class RepeatForever : public Action {
public:
    static std::unique_ptr<RepeatForever> create(std::unique_ptr<Action> inner);
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return false; }

private:
    std::unique_ptr<Action> inner_;
};

// Easing wrappers around a finite action.
class EaseAction : public FiniteAction {
public:
    explicit EaseAction(std::unique_ptr<FiniteAction> inner);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    virtual float ease(float t) const = 0;

protected:
    std::unique_ptr<FiniteAction> inner_;
};

class EaseSineIn : public EaseAction {
public:
    static std::unique_ptr<EaseSineIn> create(std::unique_ptr<FiniteAction> inner);
    using EaseAction::EaseAction;
    float ease(float t) const override;  // 1 - cos(t * pi / 2)
};

class EaseBackInOut : public EaseAction {
public:
    static std::unique_ptr<EaseBackInOut> create(std::unique_ptr<FiniteAction> inner);
    using EaseAction::EaseAction;
    float ease(float t) const override;  // overshoot 1.70158 * 1.525 at both ends
};

}  // namespace engine
