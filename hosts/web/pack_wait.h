// Waiting for the asset packs a screen can lead to: the page downloads the packs one after another
// after the first frame (hosts/web/page/loader.js). While a pack of the current screen or of one it can
// lead to is missing, the player's input is held and the game does not step; the page shows a short
// loading card, and the held input is delivered in order as soon as the packs are in. The game code and
// its records stay as they are: the game only runs later.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace webhost {

// The packs (names of hosts/web/packs.txt) the screen of this class and the screens it leads to need.
// An unknown class needs every pack.
const std::vector<std::string>& packsLeadingFrom(const std::string& screenClass);

class PackWait {
public:
    // Whether the running screen (and the one fading in) has every pack it can lead to.
    bool ready();
    // Whether input is being held for packs still missing.
    bool holding() const { return !held_.empty(); }
    // Runs the input now when nothing waits, otherwise keeps it (in order) for release().
    void input(std::function<void()> deliver);
    // With a step about to run: true when the game may step, after delivering what was held.
    // `script`: a script plays, so the game also waits (its input is in the script).
    bool beforeStep(bool script);

private:
    void show(bool waiting);
    std::vector<std::string> arrived_;
    std::vector<std::function<void()>> held_;
    bool shown_ = false;
};

}  // namespace webhost
