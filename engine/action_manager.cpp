// Running actions of every node, in the order they were run.
#include "engine/action_manager.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "engine/director.h"

namespace engine {

ActionManager& actionManager() {
    static ActionManager* m = new ActionManager;
    return *m;
}

Action* ActionManager::run(Node* node, std::unique_ptr<Action> action) {
    action->setRunOrder(++runs_);
    action->startWithTarget(node);
    Action* raw = action.get();
    entries_.push_back(Entry{node, std::move(action), inFrame_, false});
    ++node->actionCount_;
    return raw;
}

void ActionManager::removeAll(Node* node) {
    for (Entry& e : entries_)
        if (e.node == node) {
            e.dead = true;
            e.node = nullptr;
            ++dead_;
        }
    node->actionCount_ = 0;
    // Outside the frame's pass the dead are swept once they are half of all, so that a screen torn down
    // node by node costs little and a stopped frame loop still keeps the list short.
    if (!stepping_ && dead_ * 2 > entries_.size()) sweep();
}

void ActionManager::sweep() {
    std::erase_if(entries_, [](const Entry& e) { return e.dead; });
    dead_ = 0;
}

namespace {
// Nodes and actions lie wherever they were allocated; asking for the ones a few entries ahead keeps
// several of their cache lines on the way at once, so a frame's cost per action does not grow once
// they no longer fit in the cache.
constexpr size_t kPrefetchAhead = 8;
void prefetchEntry(const ActionManager::Entry& e) {
    if (!e.node) return;
    __builtin_prefetch(e.node, 1);
    __builtin_prefetch(e.action.get(), 1);
}
}  // namespace

// Entries are read by index: an action stepped here may run others, which grow the list.
void ActionManager::update(float dt) {
    stepping_ = true;
    const size_t n = entries_.size();
    for (size_t i = 0; i < n; ++i) {
        if (i + kPrefetchAhead < n) prefetchEntry(entries_[i + kPrefetchAhead]);
        Entry& e = entries_[i];
        if (e.dead) continue;
        if (e.waiting) {
            e.waiting = false;
            continue;
        }
        if (!e.node->running_) continue;
        Action* action = e.action.get();
        action->step(dt);
        Entry& after = entries_[i];
        if (!after.dead && action->isDone()) {
            after.dead = true;
            --after.node->actionCount_;
            ++dead_;
        }
    }
    for (size_t i = n; i < entries_.size(); ++i) entries_[i].waiting = false;
    stepping_ = false;
    inFrame_ = false;
    if (dead_ > 0) sweep();
}

void ActionManager::clear() {
    entries_.clear();
    dead_ = 0;
    inFrame_ = false;
}

}  // namespace engine
