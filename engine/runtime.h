// The engine's per-process managers: timers, running actions and input listeners, keyed by their node.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/actions.h"
#include "engine/events.h"
#include "engine/node.h"

namespace engine {

// Timers and per-frame updates. Entries are stepped in the order they were scheduled; entries added
// while stepping wait for the next frame; dead entries are swept after the loop.
class Scheduler {
public:
    struct Entry {
        Node* node = nullptr;
        std::string name;
        std::function<void(float)> callback;  // empty for the per-frame update
        double interval = 0;
        double elapsed = 0;
        bool once = false;
        bool dead = false;
    };
    void schedule(Node* node, const std::string& name, std::function<void(float)> cb, double interval,
                  bool once);
    void unschedule(Node* node, const std::string& name);
    void unscheduleAll(Node* node);
    bool isScheduled(const Node* node, const std::string& name) const;
    std::vector<std::string> names(const Node* node) const;
    void update(float dt);
    void clear();

private:
    Entry* find(const Node* node, const std::string& name) const;
    std::vector<std::unique_ptr<Entry>> entries_;
    bool stepping_ = false;
};

// Running actions, stepped in the order they were run. An action run while a frame is being stepped (by a
// timer, an update or another action) waits for the next frame, like one run by a touch between frames,
// so a 1.0 s action always takes 60 frames.
class ActionManager {
public:
    // Held by value, one after another, so a frame walks them in order through memory.
    struct Entry {
        Node* node = nullptr;
        std::unique_ptr<Action> action;
        bool waiting = false;  // run during this frame: first stepped in the next
        bool dead = false;
    };
    // Numbers the action in run order, starts it on the node (its start values are taken now) and keeps it
    // until it is done.
    Action* run(Node* node, std::unique_ptr<Action> action);
    void removeAll(Node* node);
    // The frame loop calls this before the frame's timers, and update() after them.
    void beginFrame() { inFrame_ = true; }
    void update(float dt);
    void clear();

private:
    void sweep();
    std::vector<Entry> entries_;
    size_t dead_ = 0;
    uint64_t runs_ = 0;
    bool inFrame_ = false;
    bool stepping_ = false;
};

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
    void sweep();
    std::vector<std::unique_ptr<TouchEntry>> touch_;
    std::vector<std::unique_ptr<KeyEntry>> keys_;
    std::shared_ptr<const Order> ordered_;
    uint64_t graphVersion_ = 1, orderedVersion_ = 0;
    int depth_ = 0;
};

// Restarts the per-effect random streams (a fresh launch).
void resetParticleSeeds();

Scheduler& scheduler();
ActionManager& actionManager();
EventDispatcher& eventDispatcher();

}  // namespace engine
