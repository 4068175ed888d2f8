// The scheduler: every node's timers and per-frame update, stepped by the director once a frame.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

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

Scheduler& scheduler();

}  // namespace engine
