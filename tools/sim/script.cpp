// Reading and checking an input script: every line is checked before anything runs.
#include <cerrno>
#include <cstdlib>
#include <limits>
#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "game/common/look_registry.h"
#include "tools/sim/simulator.h"

namespace sim {

namespace {

using Kind = ScriptCommand::Kind;

// One row of the command table. parseScript derives the expected word count from it and reads the
// word, if there is one, before the numbers.
struct CommandShape {
    const char* name;
    Kind kind;
    int numbers;  // numeric arguments after the name
    bool word;    // one word argument first (key NAME, set NAME, screenshot FILE)
};

// A new command needs a row here, a case in Simulator::runCommand, and a check in parseScript if
// its values have limits. The largest number count, five for drag, must fit in ScriptCommand::num.
constexpr CommandShape kCommands[] = {
    {"wait", Kind::Wait, 1, false},
    {"frames", Kind::Frames, 1, false},
    {"down", Kind::Down, 2, false},
    {"move", Kind::Move, 2, false},
    {"up", Kind::Up, 2, false},
    {"tap", Kind::Tap, 2, false},
    {"drag", Kind::Drag, 5, false},
    {"key", Kind::Key, 0, true},
    {"background", Kind::Background, 0, false},
    {"foreground", Kind::Foreground, 0, false},
    {"set", Kind::Set, 1, true},
    {"dump", Kind::Dump, 0, false},
    {"screenshot", Kind::Screenshot, 0, true},
};

// Runs of blanks count as one separator, so no word is ever empty. Treating '\r' as a blank lets
// scripts with CRLF line ends parse the same way.
std::vector<std::string> splitWords(const std::string& line) {
    std::vector<std::string> words;
    std::string w;
    for (char c : line) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f') {
            if (!w.empty()) words.push_back(std::move(w));
            // A moved-from string has an unspecified value, so it is cleared before the next word
            // starts.
            w.clear();
        } else {
            w += c;
        }
    }
    if (!w.empty()) words.push_back(std::move(w));
    return words;
}

// A decimal number, optionally signed, with an optional fraction and exponent; nothing else on the word.
bool parseNumber(const std::string& word, double& out) {
    const char* begin = word.data();
    const char* end = begin + word.size();
    if (begin != end && *begin == '+') ++begin;
    if (begin == end) return false;
    // Looks past a minus so that "-5" and "-.5" pass, while a lone "-" yields '\0' and is refused.
    const char first = *begin == '-' ? (begin + 1 < end ? begin[1] : '\0') : *begin;
    if (!(first >= '0' && first <= '9') && first != '.') return false;  // no "inf", "nan" or hex
    // strtod would also take hex digits: only decimal characters reach it.
    for (const char* c = begin; c != end; ++c)
        if (!((*c >= '0' && *c <= '9') || *c == '.' || *c == 'e' || *c == 'E' || *c == '+' || *c == '-'))
            return false;
    const std::string digits(begin, end);
    char* stop = nullptr;
    // strtod sets errno only on a range error and never clears it, so an older value would be
    // mistaken for one.
    errno = 0;
    // The whole word must be consumed: "1.2.3" stops at the second point and "5e" at the 'e', and
    // both are refused below.
    out = std::strtod(digits.c_str(), &stop);
    // Coordinates become floats: a value beyond their range is no number the game can take.
    return errno != ERANGE && stop == digits.c_str() + digits.size() && std::isfinite(out) &&
           std::fabs(out) <= double(std::numeric_limits<float>::max());
}

bool isWhole(double v) { return v == std::floor(v); }

// Accepts the same names as Simulator::set, so a misspelt variable fails here; runCommand ignores
// the result of set and would pass over it silently.
bool knownVariable(const std::string& name) {
    if (name == "MUSIC") return true;
    for (auto& e : game::lookRegistry())
        if (name == e.name) return true;
    return false;
}

}  // namespace

// Builds the list locally and hands it over only when every line is good; on failure `out` is
// untouched and `error` names the first bad line. The touch state is followed line by line as
// Simulator will, so a parsed script run from a fresh launch does not trigger the exceptions in
// down, move and up.
bool parseScript(const std::string& text, std::vector<ScriptCommand>& out, std::string& error) {
    std::vector<ScriptCommand> commands;
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    bool touching = false;
    auto fail = [&](const std::string& what) {
        error = "line " + std::to_string(lineNo) + ": " + what;
        return false;
    };
    while (std::getline(in, line)) {
        ++lineNo;
        std::vector<std::string> words = splitWords(line);
        // A comment must start its line: in "tap 5 5 # here" the extra words are counted as
        // arguments and the line is refused. Skipped lines still count in the line number.
        if (words.empty() || words[0][0] == '#') continue;
        const CommandShape* shape = nullptr;
        for (auto& c : kCommands)
            if (words[0] == c.name) shape = &c;
        if (!shape) return fail("unknown command \"" + words[0] + "\"");

        // The command name counts as a word, so "set MUSIC 1" needs 1 + 1 + 1 = 3 and a drag needs
        // 6.
        const size_t expected = 1 + (shape->word ? 1 : 0) + size_t(shape->numbers);
        if (words.size() != expected) {
            std::string usage = shape->name;
            switch (shape->kind) {
                case Kind::Wait:
                    usage += " S";
                    break;
                case Kind::Frames:
                    usage += " N";
                    break;
                case Kind::Down:
                case Kind::Move:
                case Kind::Up:
                case Kind::Tap:
                    usage += " X Y";
                    break;
                case Kind::Drag:
                    usage += " X1 Y1 X2 Y2 N";
                    break;
                case Kind::Key:
                    usage += " NAME";
                    break;
                case Kind::Set:
                    usage += " NAME VALUE";
                    break;
                case Kind::Screenshot:
                    usage += " FILE";
                    break;
                default:
                    break;
            }
            return fail("wrong number of arguments for " + std::string(shape->name) + " (expected \"" +
                        usage + "\", got " + std::to_string(words.size() - 1) + ")");
        }

        ScriptCommand cmd;
        cmd.kind = shape->kind;
        cmd.line = lineNo;
        // Indexes the first unread word. For "set MUSIC 1" the name takes words[1], and the loop
        // then reads words[2] into num[0].
        size_t next = 1;
        if (shape->word) cmd.text = words[next++];
        for (int i = 0; i < shape->numbers; ++i, ++next)
            if (!parseNumber(words[next], cmd.num[i])) return fail("\"" + words[next] + "\" is not a number");

        switch (cmd.kind) {
            case Kind::Wait:
                if (cmd.num[0] < 0) return fail("wait needs a duration of 0 or more seconds");
                // The limit is in frames, at 60 a second. It keeps the count within the int that
                // Simulator::wait converts it to.
                if (cmd.num[0] * 60 > 1e9) return fail("wait is too long");
                break;
            case Kind::Frames:
                if (cmd.num[0] < 0 || !isWhole(cmd.num[0]))
                    return fail("frames needs a whole number of 0 or more");
                if (cmd.num[0] > 1e9) return fail("frames is too many");
                break;
            case Kind::Drag:
                if (!isWhole(cmd.num[4]) || cmd.num[4] < 1)
                    return fail("drag needs a whole number of steps N of at least 1");
                if (cmd.num[4] > 1e6) return fail("drag has too many steps");
                // A drag presses and lifts its own touch, so like tap and down it needs the
                // pointer free.
                [[fallthrough]];
            case Kind::Tap:
            case Kind::Down:
                if (touching) return fail(std::string(shape->name) + " while a touch is down");
                // Only down leaves a touch behind; tap and drag have lifted theirs by the time
                // they end.
                if (cmd.kind == Kind::Down) touching = true;
                break;
            case Kind::Move:
                if (!touching) return fail("move with no touch down");
                break;
            case Kind::Up:
                if (!touching) return fail("up with no touch down");
                touching = false;
                break;
            case Kind::Key:
                if (cmd.text != "back" && cmd.text != "menu" && cmd.text != "enter")
                    return fail("unknown key \"" + cmd.text + "\" (back, menu or enter)");
                break;
            case Kind::Set:
                if (!knownVariable(cmd.text)) return fail("unknown variable \"" + cmd.text + "\"");
                if (!isWhole(cmd.num[0])) return fail("set needs a whole number");
                // Simulator::set narrows the value to int, so anything wider would be stored as a
                // different number.
                if (cmd.num[0] < double(INT32_MIN) || cmd.num[0] > double(INT32_MAX))
                    return fail("value " + words[2] + " is outside the 32-bit range");
                break;
            default:
                break;
        }
        commands.push_back(std::move(cmd));
    }
    // Reaching the end with a touch still down is not an error.
    out = std::move(commands);
    error.clear();
    return true;
}

}  // namespace sim
