// The event dispatcher: every node's touch and key listeners, and the order a touch walks them in.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/events.h"
#include "engine/node.h"

namespace engine {

// Touches go to the listener of the node drawn on top first; one that claims a touch gets its moves and
// its end.
class EventDispatcher {
public:
    // What a touch's beginning reads of a listener, the node and the first callback, fills the entry's
    // first cache line.
    struct alignas(64) TouchEntry {
        Node* node = nullptr;
        bool claimed = false;
        bool dead = false;
        TouchListener listener;
    };
    struct KeyEntry {
        Node* node = nullptr;
        KeyListener listener;
        bool dead = false;
    };
    void addTouch(Node* node, TouchListener l);
    void addKey(Node* node, KeyListener l);
    void removeAll(Node* node);
    void touchBegan(const Touch& t);
    void touchMoved(const Touch& t);
    void touchEnded(const Touch& t);
    void keyReleased(KeyCode k);
    void clear();
    void graphChanged() { ++graphVersion_; }

private:
    // One listener in touch order, with its node beside it so both can be fetched ahead of the walk.
    struct Ordered {
        TouchEntry* entry;
        const Node* node;
    };
    using Order = std::vector<Ordered>;
    // Running nodes' touch entries, the node drawn on top first. A listener may change the graph while a
    // touch walks the order (a new screen), so a change builds a new order and the walk keeps its own.
    std::shared_ptr<const Order> orderedTouch();
    static void collectListeningNodes(const Node& n, std::vector<const Node*>& out);
    void sweep();
    std::vector<std::unique_ptr<TouchEntry>> touch_;
    std::vector<std::unique_ptr<KeyEntry>> keys_;
    std::shared_ptr<const Order> ordered_;
    uint64_t graphVersion_ = 1, orderedVersion_ = 0;
    int depth_ = 0;
};

EventDispatcher& eventDispatcher();

}  // namespace engine
