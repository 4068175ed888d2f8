// Plays a checked script one step at a time: taps, drags and waits are expanded as they play, so a long
// drag or wait costs no memory, and a host's frame callback can take the steps of one frame at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "host/script.h"

namespace host {

class Session;

class ScriptPlayer {
public:
    struct Step {
        enum class Kind { Command, Frame, End };
        Kind kind = Kind::End;
        // For a command: down, move, up, key, background, foreground, set, dump or screenshot, with the
        // script line it came from. Valid until the next call of next().
        const ScriptCommand* command = nullptr;
        bool endsLine = false;  // the last step of its script line
    };

    // Plays `script`, which must outlive the player.
    explicit ScriptPlayer(std::span<const ScriptCommand> script) : script_(script) {}
    // Plays a script of its own.
    explicit ScriptPlayer(std::vector<ScriptCommand> script) : owned_(std::move(script)), script_(owned_) {}
    // Plays a checked script's text, reading each line as its turn comes: however long the script, the
    // player holds its text and one command.
    static std::unique_ptr<ScriptPlayer> fromText(std::string text);
    ScriptPlayer(const ScriptPlayer&) = delete;
    ScriptPlayer& operator=(const ScriptPlayer&) = delete;

    // The next step; End for ever once the script is over.
    Step next();
    bool finished() const { return reader_ ? !current() : at_ >= script_.size(); }

    enum class Played { Frame, End, Failed };
    // Applies the commands due before the next frame to the session, then runs that frame: the shape a
    // host's frame callback wants. End once the script is over or the game has ended; Failed when a command
    // failed (error says why).
    Played playFrame(Session& session, std::string& error);

private:
    ScriptPlayer() = default;
    void advance();
    const ScriptCommand* current() const;  // the command being played, null at the end

    std::vector<ScriptCommand> owned_;
    std::string text_;
    mutable std::unique_ptr<ScriptReader> reader_;  // reading text_ (no span then)
    mutable ScriptCommand read_;
    mutable bool readLoaded_ = false, readEnded_ = false;
    std::span<const ScriptCommand> script_;
    size_t at_ = 0;
    uint64_t phase_ = 0;  // steps taken of script_[at_]
    ScriptCommand step_;
};

}  // namespace host
