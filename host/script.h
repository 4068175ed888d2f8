// Scripts of input: reading one from a file within a size bound, and checking every line before anything
// runs. The simulator, the player's replay and the browser build all read scripts through here.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace host {

struct ScriptCommand {
    enum class Kind {
        Wait,
        Frames,
        Down,
        Move,
        Up,
        Tap,
        Drag,
        Key,
        Background,
        Foreground,
        Set,
        Dump,
        Screenshot
    };
    Kind kind = Kind::Wait;
    double num[5] = {0, 0, 0, 0, 0};  // wait S; frames N; X Y; drag X1 Y1 X2 Y2 N; set VALUE
    std::string text;                 // key NAME; set NAME; screenshot FILE
    int line = 0;
};

// Reads the commands of a script one at a time, checking each line as it comes and keeping none of them:
// a player of a checked script in constant memory. The text must outlive the reader.
class ScriptReader {
public:
    explicit ScriptReader(std::string_view text) : rest_(text) {}
    // The next command; false at the end (error empty) or at the first bad line ("line N: ...").
    bool next(ScriptCommand& out, std::string& error);

private:
    std::string_view rest_;
    int lineNo_ = 0;
    bool touching_ = false;
};

// Checks a whole script. On the first bad line returns false with "line N: what is wrong".
bool parseScript(const std::string& text, std::vector<ScriptCommand>& out, std::string& error);
// Checks a script without keeping its commands: each good command goes to `each` (when given) as soon as
// it is checked, until `each` returns false. A bad line is still found, after the commands before it.
bool checkScript(const std::string& text, std::string& error,
                 const std::function<bool(const ScriptCommand&)>& each = {});

// Far beyond any script a person or a tool writes; an endless input (a device, a pipe that never
// closes) stops here instead of filling memory.
constexpr size_t kMaxScriptBytes = 256u << 20;

// Reads a script file ("-" for standard input), at most kMaxScriptBytes. False with "cannot read the
// script PATH..." when it is missing, a folder, unreadable or larger than the bound.
bool readScriptFile(const std::string& path, std::string& text, std::string& error);

}  // namespace host
