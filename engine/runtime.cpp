// Timers, running actions and input listeners of every node, stepped by the director.
#include "engine/runtime.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "engine/director.h"

namespace engine {

Scheduler& scheduler() {
    static Scheduler* s = new Scheduler;  // outlives every node, even at process exit
    return *s;
}
ActionManager& actionManager() {
    static ActionManager* m = new ActionManager;
    return *m;
}
EventDispatcher& eventDispatcher() {
    static EventDispatcher* d = new EventDispatcher;
    return *d;
}

// ---------------------------------------------------------------- scheduler

// Intervals are compared with a little slack so that 42 frames of 1/60 s count as 0.7 s.
constexpr double kTimeSlack = 1e-6;

Scheduler::Entry* Scheduler::find(const Node* node, const std::string& name) const {
    for (auto& e : entries_)
        if (!e->dead && e->node == node && e->name == name) return e.get();
    return nullptr;
}

void Scheduler::schedule(Node* node, const std::string& name, std::function<void(float)> cb, double interval,
                         bool once) {
    if (Entry* e = find(node, name)) {
        // Already scheduled: one entry, the new interval. The callback is the same function by name, and
        // it may be the one running right now, so it is left in place.
        e->interval = interval;
        e->once = once;
        return;
    }
    auto e = std::make_unique<Entry>();
    e->node = node;
    e->name = name;
    e->callback = std::move(cb);
    e->interval = interval;
    e->once = once;
    entries_.push_back(std::move(e));
    ++node->timerCount_;
}

void Scheduler::unschedule(Node* node, const std::string& name) {
    if (Entry* e = find(node, name)) {
        e->dead = true;
        --node->timerCount_;
    }
}

void Scheduler::unscheduleAll(Node* node) {
    for (auto& e : entries_)
        if (e->node == node) {
            e->dead = true;
            e->node = nullptr;
        }
    node->timerCount_ = 0;
}

bool Scheduler::isScheduled(const Node* node, const std::string& name) const { return find(node, name); }

std::vector<std::string> Scheduler::names(const Node* node) const {
    std::vector<std::string> out;
    if (find(node, "update")) out.push_back("update");
    for (auto& e : entries_)
        if (!e->dead && e->node == node && e->name != "update") out.push_back(e->name);
    return out;
}

void Scheduler::update(float dt) {
    stepping_ = true;
    const size_t n = entries_.size();
    for (size_t i = 0; i < n; ++i) {
        Entry* e = entries_[i].get();
        if (e->dead || !e->node->running_) continue;
        if (!e->callback) {  // per-frame update
            e->node->update(dt);
            continue;
        }
        float passed = dt;
        if (e->interval > 0) {
            e->elapsed += dt;
            if (e->elapsed + kTimeSlack < e->interval) continue;
            passed = float(e->elapsed);
            e->elapsed -= e->interval;
            if (e->elapsed < 0) e->elapsed = 0;
        }
        if (e->once) {
            e->dead = true;
            --e->node->timerCount_;
        }
        e->callback(passed);
    }
    stepping_ = false;
    std::erase_if(entries_, [](const std::unique_ptr<Entry>& e) { return e->dead; });
}

void Scheduler::clear() { entries_.clear(); }

// ---------------------------------------------------------------- actions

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

// ---------------------------------------------------------------- input

void EventDispatcher::addTouch(Node* node, TouchListener l) {
    auto e = std::make_unique<TouchEntry>();
    e->node = node;
    e->listener = std::move(l);
    touch_.push_back(std::move(e));
    ++node->listenerCount_;
    graphChanged();
}

void EventDispatcher::addKey(Node* node, KeyListener l) {
    auto e = std::make_unique<KeyEntry>();
    e->node = node;
    e->listener = std::move(l);
    keys_.push_back(std::move(e));
    ++node->listenerCount_;
}

void EventDispatcher::removeAll(Node* node) {
    for (auto& e : touch_)
        if (e->node == node) {
            e->dead = true;
            e->node = nullptr;
        }
    for (auto& e : keys_)
        if (e->node == node) {
            e->dead = true;
            e->node = nullptr;
        }
    node->listenerCount_ = 0;
    graphChanged();
}

void EventDispatcher::sweep() {
    if (depth_ > 0) return;
    std::erase_if(touch_, [](const std::unique_ptr<TouchEntry>& e) { return e->dead; });
    std::erase_if(keys_, [](const std::unique_ptr<KeyEntry>& e) { return e->dead; });
}

namespace {
void collectDrawOrder(const Node& n, std::vector<const Node*>& out) {
    visitInDrawOrder(
        n, [&] { out.push_back(&n); }, [&](const Node& child) { collectDrawOrder(child, out); });
}
}  // namespace

std::shared_ptr<const EventDispatcher::Order> EventDispatcher::orderedTouch() {
    if (ordered_ && orderedVersion_ == graphVersion_) return ordered_;
    sweep();
    std::vector<const Node*> order;
    Director& d = Director::get();
    for (Scene* s : {d.runningScene(), d.incomingScene()})
        if (s) collectDrawOrder(*s, order);
    // The node drawn last is asked first; one node's listeners keep the order they were added in. Ranking
    // the nodes once keeps a rebuild linear in nodes and listeners, however many of each there are.
    std::unordered_map<const Node*, size_t> rank;
    for (size_t i = 0; i < order.size(); ++i)
        if (order[i]->listenerCount_ > 0) rank.emplace(order[i], i);
    std::vector<std::pair<size_t, TouchEntry*>> ranked;
    for (auto& e : touch_) {
        if (e->dead) continue;
        if (auto it = rank.find(e->node); it != rank.end()) ranked.emplace_back(it->second, e.get());
    }
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    auto fresh = std::make_shared<Order>();
    fresh->reserve(ranked.size());
    for (const auto& r : ranked) fresh->push_back({r.second, r.second->node});
    ordered_ = std::move(fresh);
    orderedVersion_ = graphVersion_;
    return ordered_;
}

namespace {
// Listeners and their nodes lie wherever they were allocated: asking for those a few places ahead keeps
// several on the way at once, so a touch costs a listener the same however many there are.
constexpr size_t kTouchAhead = 8;
template <class Ordered>
void prefetchAhead(const std::vector<Ordered>& list, size_t i) {
    if (i + kTouchAhead >= list.size()) return;
    __builtin_prefetch(list[i + kTouchAhead].entry);
    __builtin_prefetch(list[i + kTouchAhead].node);
}
}  // namespace

void EventDispatcher::touchBegan(const Touch& t) {
    const std::shared_ptr<const Order> list = orderedTouch();
    ++depth_;
    for (size_t i = 0; i < list->size(); ++i) {
        prefetchAhead(*list, i);
        TouchEntry* e = (*list)[i].entry;
        if (e->dead || !e->node->running_ || !e->listener.onBegan) continue;
        if (e->listener.onBegan(t)) {
            e->claimed = true;
            if (e->listener.swallowTouches) break;
        }
    }
    --depth_;
}

void EventDispatcher::touchMoved(const Touch& t) {
    const std::shared_ptr<const Order> list = orderedTouch();
    ++depth_;
    for (const Ordered& o : *list)
        if (!o.entry->dead && o.entry->claimed && o.entry->listener.onMoved) o.entry->listener.onMoved(t);
    --depth_;
}

void EventDispatcher::touchEnded(const Touch& t) {
    const std::shared_ptr<const Order> list = orderedTouch();
    ++depth_;
    for (const Ordered& o : *list) {
        TouchEntry* e = o.entry;
        if (e->dead || !e->claimed) continue;
        e->claimed = false;
        if (e->listener.onEnded) e->listener.onEnded(t);
    }
    --depth_;
    for (auto& e : touch_) e->claimed = false;
}

void EventDispatcher::keyReleased(KeyCode k) {
    std::vector<KeyEntry*> list;
    for (auto& e : keys_)
        if (!e->dead && e->node->running_) list.push_back(e.get());
    ++depth_;
    for (KeyEntry* e : list)
        if (!e->dead && e->listener.onReleased) e->listener.onReleased(k);
    --depth_;
    sweep();
}

void EventDispatcher::clear() {
    touch_.clear();
    keys_.clear();
    ordered_.reset();
    graphChanged();
}

}  // namespace engine
