// Timed actions: interpolation of position, scale, rotation and opacity, frame animations and easing.
#include "engine/actions.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/line_pool.h"
#include "engine/node.h"
#include "engine/sprite.h"

namespace engine {

// Frames of 1/60 s summed in floating point land a hair short of round durations.
constexpr double kDoneSlack = 1e-6;

// Sizes up to kLineBytes take a slot from the line pool, larger ones an aligned heap block. Both
// deletes must make the same choice by size, or a block would go back to the wrong allocator.
void* Action::operator new(std::size_t bytes) {
    return bytes <= kLineBytes ? allocateLine() : ::operator new(bytes, std::align_val_t(kLineBytes));
}
// Action is alignas(64), so a new expression normally picks this overload; forwarding keeps the
// size test in one place.
void* Action::operator new(std::size_t bytes, std::align_val_t) { return Action::operator new(bytes); }
// The virtual destructor makes `bytes` the size of the object's real class, even when deleted
// through an Action pointer, so it matches the size given to new.
void Action::operator delete(void* p, std::size_t bytes) {
    if (bytes <= kLineBytes)
        freeLine(p);
    else
        ::operator delete(p, std::align_val_t(kLineBytes));
}
void Action::operator delete(void* p, std::size_t bytes, std::align_val_t) {
    Action::operator delete(p, bytes);
}

void Action::startWithTarget(Node* target) { target_ = target; }

// Clearing the time and the flag lets the same object run again, as RepeatForever does.
void FiniteAction::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0;
    started_ = false;
}

void FiniteAction::step(float dt) {
    // With a duration of 0, elapsed_ >= duration_ holds right after the start; isDone() also asks
    // for this flag, so the end value is written first.
    started_ = true;
    elapsed_ += dt;
    float t = 1.0f;
    // Half a second into a 2 s action gives 0.25. A duration of 0 skips the division and keeps t
    // at 1.
    if (duration_ > 0 && elapsed_ + kDoneSlack < duration_) t = float(elapsed_ / duration_);
    update(std::clamp(t, 0.0f, 1.0f));
}

// ---------------------------------------------------------------- move, scale, rotate, fade, delay

std::unique_ptr<MoveTo> MoveTo::create(float duration, Vec2 to) {
    return std::make_unique<MoveTo>(duration, to);
}
void MoveTo::startWithTarget(Node* target) {
    FiniteAction::startWithTarget(target);
    // Read again at each start: a lone move inside RepeatForever travels in its first round, then
    // starts from to_ unless something else moved the node.
    from_ = target->position();
}
// Progress is exactly 1 only when the action finishes; easing may carry it past 1 on the way (overshoot).
void MoveTo::update(float t) {
    // A refused action skips the write but still runs out its time, so a sequence holding it keeps
    // its timing.
    if (!mayWrite(ActionProperty::Position)) return;
    if (t == 1.0f) {
        target_->setPosition(to_);
        return;
    }
    // From x 10 to 30, t = 0.25 gives 15, and an eased t of 1.1 gives 32.
    target_->setPosition(from_ + (to_ - from_) * t);
}

std::unique_ptr<ScaleTo> ScaleTo::create(float duration, float sx, float sy) {
    return std::make_unique<ScaleTo>(duration, sx, sy);
}
void ScaleTo::startWithTarget(Node* target) {
    FiniteAction::startWithTarget(target);
    fromX_ = target->scaleX();
    fromY_ = target->scaleY();
}
void ScaleTo::update(float t) {
    if (!mayWrite(ActionProperty::Scale)) return;
    // The end values are set directly, since from + (to - from) can round to a neighbouring float.
    if (t == 1.0f) {
        target_->setScale(toX_, toY_);
        return;
    }
    target_->setScale(fromX_ + (toX_ - fromX_) * t, fromY_ + (toY_ - fromY_) * t);
}

std::unique_ptr<RotateTo> RotateTo::create(float duration, float degrees) {
    return std::make_unique<RotateTo>(duration, degrees);
}
void RotateTo::startWithTarget(Node* target) {
    FiniteAction::startWithTarget(target);
    from_ = target->rotation();
}
void RotateTo::update(float t) {
    // Degrees are interpolated as plain numbers, without seeking the shorter way round: 350 to 10
    // passes through 180.
    if (mayWrite(ActionProperty::Rotation)) target_->setRotation(t == 1.0f ? to_ : from_ + (to_ - from_) * t);
}

std::unique_ptr<FadeOut> FadeOut::create(float duration) { return std::make_unique<FadeOut>(duration); }
void FadeOut::startWithTarget(Node* target) {
    FiniteAction::startWithTarget(target);
    from_ = target->opacity();
}
void FadeOut::update(float t) {
    // Rounded to the nearest integer: from 255, t = 0.25 gives 191.25, so 191.
    if (mayWrite(ActionProperty::Opacity))
        target_->setOpacity(t == 1.0f ? 0 : int(std::lround(from_ * (1.0f - t))));
}

std::unique_ptr<DelayTime> DelayTime::create(float duration) { return std::make_unique<DelayTime>(duration); }

// ---------------------------------------------------------------- frame animation

Animate::Animate(std::shared_ptr<const Animation> a)
    : FiniteAction(a ? a->delay * float(a->frames.size()) : 0.0f), animation_(std::move(a)) {}
std::unique_ptr<Animate> Animate::create(std::shared_ptr<const Animation> animation) {
    return std::make_unique<Animate>(std::move(animation));
}
void Animate::update(float t) {
    if (!animation_ || animation_->frames.empty()) return;
    const int n = int(animation_->frames.size());
    // With 4 frames, t = 0.5 shows index 2; t = 1 would give 4 and is held at 3, the last.
    const int idx = std::min(n - 1, int(t * float(n)));
    // The frame is compared first, so the property is claimed only when the image has to change.
    if (idx == shown_ || !mayWrite(ActionProperty::Image)) return;
    shown_ = idx;
    // On a node that is not a Sprite nothing is shown, but the action still takes its time.
    if (auto* s = dynamic_cast<Sprite*>(target_)) s->setTexture(animation_->frames[size_t(idx)]);
}

// ---------------------------------------------------------------- sequence and repeat

std::unique_ptr<Sequence> Sequence::create(std::vector<std::unique_ptr<Action>> actions) {
    auto s = std::unique_ptr<Sequence>(new Sequence);
    for (auto& a : actions)
        if (a) s->actions_.push_back(std::move(a));
    return s;
}
// Only the first action starts here; the others start as they are reached. An empty sequence is
// done at once.
void Sequence::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    index_ = 0;
    if (!actions_.empty()) startInner(*actions_[0], target);
}
void Sequence::step(float dt) {
    if (index_ >= actions_.size()) return;
    Action* cur = actions_[index_].get();
    // One inner action is stepped per call and leftover time is not passed on: a 0.025 s action
    // stepped by 0.02 s ends on the second step, and the next one starts from zero.
    cur->step(dt);
    if (cur->isDone()) {
        ++index_;
        // The next action takes its start value now, from where the previous one ended.
        if (index_ < actions_.size()) startInner(*actions_[index_], target_);
    }
}

std::unique_ptr<RepeatForever> RepeatForever::create(std::unique_ptr<Action> inner) {
    auto r = std::unique_ptr<RepeatForever>(new RepeatForever);
    r->inner_ = std::move(inner);
    return r;
}
void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    if (inner_) startInner(*inner_, target);
}
void RepeatForever::step(float dt) {
    if (!inner_) return;
    inner_->step(dt);
    // The restarted action gets its first step in the next call. It keeps the outer run order, so
    // repeating never outranks an action run later.
    if (inner_->isDone()) startInner(*inner_, target_);
}

// ---------------------------------------------------------------- easing

EaseAction::EaseAction(std::unique_ptr<FiniteAction> inner)
    : FiniteAction(inner ? inner->duration() : 0.0f), inner_(std::move(inner)) {}
void EaseAction::startWithTarget(Node* target) {
    FiniteAction::startWithTarget(target);
    // The inner action is started for its start value and run order but never stepped; this
    // wrapper's clock drives its update().
    if (inner_) startInner(*inner_, target);
}
void EaseAction::update(float t) {
    // Passing exactly 1 at the end makes the inner action take its exact end value, whatever
    // rounding ease() would leave.
    if (inner_) inner_->update(t >= 1.0f ? 1.0f : ease(t));
}

std::unique_ptr<EaseSineIn> EaseSineIn::create(std::unique_ptr<FiniteAction> inner) {
    return std::make_unique<EaseSineIn>(std::move(inner));
}
// Slow at first: t = 0.5 gives about 0.29.
float EaseSineIn::ease(float t) const { return 1.0f - float(std::cos(double(t) * std::numbers::pi / 2.0)); }

std::unique_ptr<EaseBackInOut> EaseBackInOut::create(std::unique_ptr<FiniteAction> inner) {
    return std::make_unique<EaseBackInOut>(std::move(inner));
}
float EaseBackInOut::ease(float t) const {
    const float overshoot = 1.70158f * 1.525f;
    // Each half of the time has its own cubic; both give 0.5 where they meet. t = 0.25 gives about
    // -0.1 and t = 0.75 about 1.1, so the inner update() sees values outside 0 to 1.
    t *= 2.0f;
    if (t < 1.0f) return (t * t * ((overshoot + 1.0f) * t - overshoot)) / 2.0f;
    t -= 2.0f;
    return (t * t * ((overshoot + 1.0f) * t + overshoot)) / 2.0f + 1.0f;
}

}  // namespace engine
