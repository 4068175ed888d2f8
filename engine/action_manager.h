// The action manager: every running action, stepped by the director once a frame after the timers.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/actions.h"
#include "engine/node.h"

namespace engine {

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

ActionManager& actionManager();

}  // namespace engine
