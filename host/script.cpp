// Reading and checking an input script: every line is checked before anything runs.
#include "host/script.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "engine/asset_file.h"
#include "engine/short_decimal.h"
#include "game/common/look_registry.h"

namespace host {

namespace {

using Kind = ScriptCommand::Kind;

struct CommandShape {
    const char* name;
    Kind kind;
    int numbers;  // numeric arguments after the name
    bool word;    // one word argument first (key NAME, set NAME, screenshot FILE)
};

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

// Views into the script's text: a line of millions of bytes is looked at, never copied.
constexpr size_t kMaxWords = 7;  // one more than the longest command, so a surplus is seen

size_t splitWords(std::string_view line, std::string_view (&words)[kMaxWords], size_t& count) {
    count = 0;
    size_t total = 0;
    size_t i = 0;
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; };
    while (i < line.size()) {
        while (i < line.size() && space(line[i])) ++i;
        if (i == line.size()) break;
        const size_t start = i;
        while (i < line.size() && !space(line[i])) ++i;
        if (count < kMaxWords) words[count++] = line.substr(start, i - start);
        ++total;
    }
    return total;
}

// Input quoted in a message: a short prefix, with anything unprintable shown as '?'.
std::string quoted(std::string_view word) {
    constexpr size_t kShown = 40;
    std::string out = "\"";
    for (char c : word.substr(0, kShown)) out += (c >= 0x20 && c < 0x7f) ? c : '?';
    out += word.size() > kShown ? "...\"" : "\"";
    return out;
}

// Touches far outside the 768 x 1024 frame are kept as they come; beyond this they are no input at all.
constexpr double kMaxCoordinate = 100000;

// A decimal number, optionally signed, with an optional fraction and exponent; nothing else on the word.
bool parseNumber(std::string_view word, double& out) {
    const char* begin = word.data();
    const char* end = begin + word.size();
    if (begin != end && *begin == '+') ++begin;
    if (begin == end) return false;
    // Most numbers of a script are short decimals (384, 0.5, -12.25).
    if (engine::readShortDecimal(begin, end, out)) return true;
    const char first = *begin == '-' ? (begin + 1 < end ? begin[1] : '\0') : *begin;
    if (!(first >= '0' && first <= '9') && first != '.') return false;  // no "inf", "nan" or hex
    // strtod would also take hex digits: only decimal characters reach it.
    for (const char* c = begin; c != end; ++c)
        if (!((*c >= '0' && *c <= '9') || *c == '.' || *c == 'e' || *c == 'E' || *c == '+' || *c == '-'))
            return false;
    const std::string digits(begin, end);
    char* stop = nullptr;
    errno = 0;
    out = std::strtod(digits.c_str(), &stop);
    // Coordinates become floats: a value beyond their range is no number the game can take. One too
    // small for a double (4.9e-324) is only that: as good as 0.
    const bool tooLarge = errno == ERANGE && std::fabs(out) > 1.0;
    return !tooLarge && stop == digits.c_str() + digits.size() && std::isfinite(out) &&
           std::fabs(out) <= double(std::numeric_limits<float>::max());
}

bool isWhole(double v) { return v == std::floor(v); }

bool knownVariable(const std::string& name) {
    if (name == "MUSIC") return true;
    for (auto& e : game::lookRegistry())
        if (name == e.name) return true;
    return false;
}

}  // namespace

bool ScriptReader::next(ScriptCommand& cmd, std::string& error) {
    int& lineNo = lineNo_;
    bool& touching = touching_;
    auto fail = [&](const std::string& what) {
        error = "line " + std::to_string(lineNo) + ": " + what;
        rest_ = {};
        return false;
    };
    std::string_view& rest = rest_;
    std::string_view words[kMaxWords];
    while (!rest.empty()) {
        const size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (lineNo == INT32_MAX) return fail("too many lines");
        ++lineNo;
        size_t count = 0;
        const size_t total = splitWords(line, words, count);
        if (total == 0 || words[0][0] == '#') continue;
        const CommandShape* shape = nullptr;
        for (auto& c : kCommands)
            if (words[0] == c.name) shape = &c;
        if (!shape) return fail("unknown command " + quoted(words[0]));

        const size_t expected = 1 + (shape->word ? 1 : 0) + size_t(shape->numbers);
        if (total != expected) {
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
                        usage + "\", got " + std::to_string(total - 1) + ")");
        }

        cmd = ScriptCommand();
        cmd.kind = shape->kind;
        cmd.line = lineNo;
        size_t next = 1;
        if (shape->word) cmd.text = words[next++];
        for (int i = 0; i < shape->numbers; ++i, ++next)
            if (!parseNumber(words[next], cmd.num[i])) return fail(quoted(words[next]) + " is not a number");
        const bool point =
            cmd.kind == Kind::Down || cmd.kind == Kind::Move || cmd.kind == Kind::Up || cmd.kind == Kind::Tap;
        const int coordinates = cmd.kind == Kind::Drag ? 4 : point ? 2 : 0;
        for (int i = 0; i < coordinates; ++i)
            if (std::fabs(cmd.num[i]) > kMaxCoordinate)
                return fail("coordinate " + quoted(words[1 + i]) + " is beyond " +
                            std::to_string(int(kMaxCoordinate)) + " units");

        switch (cmd.kind) {
            case Kind::Wait:
                if (cmd.num[0] < 0) return fail("wait needs a duration of 0 or more seconds");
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
                [[fallthrough]];
            case Kind::Tap:
            case Kind::Down:
                if (touching) return fail(std::string(shape->name) + " while a touch is down");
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
                    return fail("unknown key " + quoted(cmd.text) + " (back, menu or enter)");
                break;
            case Kind::Set:
                if (!knownVariable(cmd.text)) return fail("unknown variable " + quoted(cmd.text));
                if (!isWhole(cmd.num[0])) return fail("set needs a whole number");
                if (cmd.num[0] < double(INT32_MIN) || cmd.num[0] > double(INT32_MAX))
                    return fail("value " + quoted(words[2]) + " is outside the 32-bit range");
                break;
            default:
                break;
        }
        return true;
    }
    error.clear();
    return false;
}

bool checkScript(const std::string& text, std::string& error,
                 const std::function<bool(const ScriptCommand&)>& each) {
    ScriptReader reader(text);
    ScriptCommand cmd;
    bool running = bool(each);
    while (reader.next(cmd, error))
        if (running) running = each(cmd);
    return error.empty();
}

bool parseScript(const std::string& text, std::vector<ScriptCommand>& out, std::string& error) {
    std::vector<ScriptCommand> commands;
    if (!checkScript(text, error, [&](const ScriptCommand& c) {
            commands.push_back(c);
            return true;
        }))
        return false;
    out = std::move(commands);
    return true;
}

namespace {

// Reads all of `in`, at most `limit` bytes; false when there was more. Nothing past the bound is kept.
bool readBounded(std::istream& in, size_t limit, std::string& text) {
    text.clear();
    char buf[65536];
    while (in.read(buf, sizeof buf) || in.gcount() > 0) {
        const size_t n = size_t(in.gcount());
        if (text.size() + n > limit) return false;
        text.append(buf, n);
    }
    return true;
}

}  // namespace

bool readScriptFile(const std::string& path, std::string& text, std::string& error) {
    const std::string what =
        path == "-" ? std::string("the script from standard input") : "the script " + path;
    if (path != "-") {
        // A named script is a regular file: a FIFO with no writer would wait for ever and a device never
        // ends. A pipe comes in through standard input.
        std::string why;
        if (engine::readRegularFile(path, kMaxScriptBytes, text, why)) return true;
        error = (why == "missing" ? "cannot open " : "cannot read ") + what + ": " + why;
        return false;
    }
    if (!readBounded(std::cin, kMaxScriptBytes, text)) {
        text.clear();
        error = "cannot read " + what + ": larger than " + std::to_string(kMaxScriptBytes >> 20) + " MiB";
        return false;
    }
    if (std::cin.bad()) {
        error = "cannot read " + what;
        return false;
    }
    return true;
}

}  // namespace host
