// Timers and per-frame updates of every node.
#include "engine/scheduler.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "engine/director.h"

namespace engine {

Scheduler& scheduler() {
    static Scheduler* s = new Scheduler;  // outlives every node, even at process exit
    return *s;
}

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

}  // namespace engine
