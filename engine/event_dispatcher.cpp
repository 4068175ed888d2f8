// Touch and key listeners of every node, and the touch order.
#include "engine/event_dispatcher.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "engine/director.h"

namespace engine {

EventDispatcher& eventDispatcher() {
    static EventDispatcher* d = new EventDispatcher;
    return *d;
}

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

// The nodes with touch listeners, in draw order: only their order among themselves ranks listeners.
void EventDispatcher::collectListeningNodes(const Node& n, std::vector<const Node*>& out) {
    visitInDrawOrder(
        n,
        [&] {
            if (n.listenerCount_ > 0) out.push_back(&n);
        },
        [&](const Node& child) { collectListeningNodes(child, out); });
}

std::shared_ptr<const EventDispatcher::Order> EventDispatcher::orderedTouch() {
    if (ordered_ && orderedVersion_ == graphVersion_) return ordered_;
    sweep();
    std::vector<const Node*> order;
    Director& d = Director::get();
    for (Scene* s : {d.runningScene(), d.incomingScene()})
        if (s) collectListeningNodes(*s, order);
    // The node drawn last is asked first; one node's listeners keep the order they were added in. Ranking
    // the nodes once keeps a rebuild linear in nodes and listeners, however many of each there are.
    std::unordered_map<const Node*, size_t> rank;
    for (size_t i = 0; i < order.size(); ++i) rank.emplace(order[i], i);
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
