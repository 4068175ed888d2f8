/*
 * Holds player input until the page has the packs reachable from the current screens. input() runs
 * a callback at once or queues it; beforeStep() drains the queue in order and tells the caller
 * whether the game may step. Both rely on ready(), which remembers the packs that have arrived.
 */
#include "hosts/web/pack_wait.h"

#include <emscripten.h>

#include <algorithm>
#include <map>

#include "engine/director.h"

namespace webhost {

namespace {

const std::vector<std::string> kEveryPack{"home", "level", "spa", "makeup", "dressup", "final"};

// Where each screen can go next (a touch, a key or the end of a stage), with its own pack.
const std::map<std::string, std::vector<std::string>>& leadsTo() {
    static const std::map<std::string, std::vector<std::string>> table{
        {"HelloWorld", {"home", "level"}},
        {"Level_Screen", {"level", "home", "spa", "makeup", "dressup"}},
        {"SpaScene", {"spa", "level", "makeup"}},
        {"MakeUpScene", {"makeup", "level", "spa", "dressup"}},
        {"DressUpScene", {"dressup", "level", "final"}},
        {"Final", {"final", "level", "dressup"}},
    };
    return table;
}

bool pageHas(const std::string& pack) {
    // A page that does not define the function counts as having the pack.
    return EM_ASM_INT({ return window.belladoraPackReady ? window.belladoraPackReady(UTF8ToString($0)) : 1; },
                      pack.c_str()) != 0;
}

}  // namespace

const std::vector<std::string>& packsLeadingFrom(const std::string& screenClass) {
    const auto it = leadsTo().find(screenClass);
    return it == leadsTo().end() ? kEveryPack : it->second;
}

bool PackWait::ready() {
    // Names enter arrived_ once and come from the same six, so equal sizes mean nothing is left to
    // ask.
    if (arrived_.size() == kEveryPack.size()) return true;
    const engine::Director& director = engine::Director::get();
    for (const engine::Scene* scene : {director.runningScene(), director.incomingScene()}) {
        if (!scene) continue;
        for (const std::string& pack : packsLeadingFrom(scene->screenClass())) {
            if (std::find(arrived_.begin(), arrived_.end(), pack) != arrived_.end()) continue;
            if (!pageHas(pack)) return false;
            arrived_.push_back(pack);
        }
    }
    return true;
}

void PackWait::input(std::function<void()> deliver) {
    // While older input is queued, new input joins it even if the packs are in, so it cannot
    // overtake.
    if (!holding() && ready()) {
        deliver();
        return;
    }
    held_.push_back(std::move(deliver));
    show(true);
}

bool PackWait::beforeStep(bool script) {
    // Without a script, only held input stops the game; a missing pack alone does not.
    if (!holding() && !script) return true;
    if (!ready()) {
        show(true);
        return false;
    }
    // Delivered one by one: a held touch may lead to a screen whose own packs are still missing.
    while (!held_.empty()) {
        std::function<void()> deliver = std::move(held_.front());
        held_.erase(held_.begin());
        deliver();
        // If the first of two held touches opens a screen lacking a pack, the second stays queued
        // for a later call.
        if (!ready()) return false;
    }
    show(false);
    return true;
}

void PackWait::show(bool waiting) {
    if (waiting == shown_) return;
    shown_ = waiting;
    EM_ASM(
        {
            if (window.belladoraWaiting) window.belladoraWaiting($0);
        },
        waiting);
}

}  // namespace webhost
