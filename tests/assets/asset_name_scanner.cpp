// The asset name scanner: a small C++ tokenizer, enclosing calls and loops, and an integer evaluator.
#include "asset_name_scanner.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <regex>
#include <sstream>

namespace assets_test {

namespace {

// Finds asset file names, and numbered families of them, in C++ source text without compiling it.
// scanTree feeds files in path order to scanSource, which tokenizes the text, collects the counted
// loops and then sorts string tokens into printf patterns, whole names and name prefixes. For a
// family, itemsFor derives the item numbers from the tokens around the string: a count beside it,
// an expression run through Evaluator for each loop value, or a catalogue row. Loops and argument
// ranges are indices into the one token vector, so that vector must stay unchanged once findLoops
// has run.
enum class Tok { String, Number, Ident, Punct };

struct Token {
    Tok kind;
    std::string text;  // strings: the contents with escapes resolved
    // The line where the token starts; for joined or multi-line strings that is the line of the
    // first piece.
    int line;
};

bool isExtension(const std::string& s) {
    for (const char* ext : {".png", ".plist", ".mp3"}) {
        std::string e = ext;
        if (s.size() >= e.size() && s.compare(s.size() - e.size(), e.size(), e) == 0) return true;
    }
    return false;
}

// Such a string is the tail of a name put together at run time, so scanSource must not list it as
// a file.
bool isBareExtension(const std::string& s) { return s == ".png" || s == ".plist" || s == ".mp3"; }

std::vector<Token> tokenize(const std::string& src) {
    std::vector<Token> out;
    int line = 1;
    size_t i = 0, n = src.size();
    // Gives '\0' past the end, so the two-character tests below need no bounds check of their own.
    auto peek = [&](size_t k) { return i + k < n ? src[i + k] : '\0'; };
    while (i < n) {
        char c = src[i];
        if (c == '\n') {
            ++line, ++i;
        } else if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
        } else if (c == '/' && peek(1) == '/') {
            while (i < n && src[i] != '\n') ++i;
        } else if (c == '/' && peek(1) == '*') {
            i += 2;
            while (i < n && !(src[i] == '*' && peek(1) == '/')) line += src[i++] == '\n';
            // A # opens a directive only as the first token of its line; elsewhere, as inside a
            // macro body, it becomes ordinary punctuation.
            i += 2;
        } else if (c == '#' && (out.empty() || out.back().line != line)) {
            // Preprocessor lines: keep #include "x.h" out of the way, but scan #define bodies.
            size_t end = src.find('\n', i);
            std::string directive = src.substr(i, end == std::string::npos ? std::string::npos : end - i);
            if (directive.find("include") != std::string::npos)
                i = end == std::string::npos ? n : end;
            else
                ++i;
        } else if (c == 'R' && peek(1) == '"') {
            // The text between R" and ( is the delimiter, and only ) plus that delimiter plus a
            // quote ends the literal. In R"x(a)b)x" the first ) is therefore part of the contents,
            // which are a)b.
            size_t open = src.find('(', i + 2);
            std::string delim = src.substr(i + 2, open - i - 2);
            size_t close = src.find(")" + delim + "\"", open);
            std::string body = src.substr(open + 1, close - open - 1);
            out.push_back({Tok::String, body, line});
            line += static_cast<int>(std::count(body.begin(), body.end(), '\n'));
            i = close + delim.size() + 2;
        } else if (c == '"') {
            std::string s;
            ++i;
            while (i < n && src[i] != '"') {
                if (src[i] == '\\' && i + 1 < n) {
                    char e = src[i + 1];
                    // Only \n and \t are translated; any other escape keeps the character after
                    // the backslash. Taking both characters at once also stops an escaped quote
                    // from ending the string.
                    s += e == 'n' ? '\n' : e == 't' ? '\t' : e;
                    i += 2;
                } else {
                    s += src[i++];
                }
            }
            ++i;
            // Whitespace and comments leave no tokens, so pieces on separate lines still meet here
            // and join.
            if (!out.empty() && out.back().kind == Tok::String)
                out.back().text += s;  // "a" "b" is "ab"
            else
                out.push_back({Tok::String, s, line});
        } else if (c == '\'') {
            ++i;
            while (i < n && src[i] != '\'') i += src[i] == '\\' ? 2 : 1;
            ++i;
            // One fixed token stands for every character literal, so that '(' or ';' in quotes
            // cannot upset the bracket counting and statement ends further on.
            out.push_back({Tok::Punct, "'c'", line});
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            std::string s;
            // Letters, dots and separators are taken too, so 0x1F, 1.5f and 1'000 each stay one
            // token; integerLiteral decides later which of them count.
            while (i < n &&
                   (std::isalnum(static_cast<unsigned char>(src[i])) || src[i] == '.' || src[i] == '\''))
                s += src[i++];
            out.push_back({Tok::Number, s, line});
        } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
            std::string s;
            while (i < n && (std::isalnum(static_cast<unsigned char>(src[i])) || src[i] == '_'))
                s += src[i++];
            // String prefixes (u8"", L"") belong to the literal that follows.
            if ((s == "u8" || s == "L" || s == "u" || s == "U") && i < n && src[i] == '"') continue;
            out.push_back({Tok::Ident, s, line});
        } else {
            // The pairs must be single tokens: findLoops and Evaluator compare against "<=" as a
            // whole, and a split "::" would look like the colon of a conditional.
            static const char* two[] = {"::", "<=", ">=", "==", "!=", "&&",
                                        "||", "++", "--", "->", "<<", ">>"};
            std::string s(1, c);
            for (const char* t : two)
                if (c == t[0] && peek(1) == t[1]) s = t;
            i += s.size();
            out.push_back({Tok::Punct, s, line});
        }
    }
    return out;
}

// Accepts plain decimal integers: 1'000 gives 1000 and 12u gives 12, while 0x10 and 1.5 give
// nothing. The limit of six digits keeps std::stol within range.
std::optional<long> integerLiteral(const Token& t) {
    if (t.kind != Tok::Number) return std::nullopt;
    std::string digits;
    for (char c : t.text) {
        if (c == '\'') continue;
        if (!std::isdigit(static_cast<unsigned char>(c))) {
            if (c == 'u' || c == 'U' || c == 'l' || c == 'L') break;
            return std::nullopt;  // floats, hex: not item counts
        }
        digits += c;
    }
    if (digits.empty() || digits.size() > 6) return std::nullopt;
    return std::stol(digits);
}

// Integer expressions over one variable: enough for loop indices and small remappings.
class Evaluator {
public:
    // Keeps a reference to the tokens, which must outlive the evaluator. The position only moves
    // forward, so an object serves one run for one value of the variable.
    Evaluator(const std::vector<Token>& toks, size_t begin, size_t end, std::string var, long value)
        : t_(toks), i_(begin), end_(end), var_(std::move(var)), value_(value) {}
    // The whole range has to be used up. For "i << 1" the parser stops after i, and the leftover
    // tokens make the result empty instead of a wrong number.
    std::optional<long> run() {
        auto v = ternary();
        if (!v || i_ != end_) return std::nullopt;
        return v;
    }

private:
    bool is(const char* p) const { return i_ < end_ && t_[i_].kind == Tok::Punct && t_[i_].text == p; }
    // Both branches are parsed and evaluated whatever the condition, so a failure in the branch
    // not chosen also fails the whole. With i = 3, "i == 3 ? 5 : i" gives 5; with i = 4 it gives
    // 4.
    std::optional<long> ternary() {
        auto c = comparison();
        if (!c || !is("?")) return c;
        ++i_;
        auto a = ternary();
        if (!a || !is(":")) return std::nullopt;
        ++i_;
        auto b = ternary();
        if (!b) return std::nullopt;
        return *c ? a : b;
    }
    std::optional<long> comparison() {
        auto a = additive();
        while (a && i_ < end_ && t_[i_].kind == Tok::Punct) {
            const std::string op = t_[i_].text;
            if (op != "<" && op != ">" && op != "<=" && op != ">=" && op != "==" && op != "!=") break;
            ++i_;
            auto b = additive();
            if (!b) return std::nullopt;
            // The bool becomes 1 or 0, so a comparison can be used in further arithmetic.
            a = op == "<"    ? *a < *b
                : op == ">"  ? *a > *b
                : op == "<=" ? *a <= *b
                : op == ">=" ? *a >= *b
                : op == "==" ? *a == *b
                             : *a != *b;
        }
        return a;
    }
    std::optional<long> additive() {
        auto a = multiplicative();
        while (a && (is("+") || is("-"))) {
            bool plus = is("+");
            ++i_;
            auto b = multiplicative();
            if (!b) return std::nullopt;
            // Folding into a as it goes makes the operators group from the left: 10 - 3 - 2 is 5.
            a = plus ? *a + *b : *a - *b;
        }
        return a;
    }
    std::optional<long> multiplicative() {
        auto a = unary();
        while (a && (is("*") || is("/") || is("%"))) {
            std::string op = t_[i_++].text;
            auto b = unary();
            // A zero divisor gives no value, as dividing by it would be undefined behaviour in the
            // scanner itself.
            if (!b || (op != "*" && *b == 0)) return std::nullopt;
            a = op == "*" ? *a * *b : op == "/" ? *a / *b : *a % *b;
        }
        return a;
    }
    std::optional<long> unary() {
        if (is("-")) {
            ++i_;
            auto v = unary();
            return v ? std::optional<long>(-*v) : std::nullopt;
        }
        if (is("(")) {
            ++i_;
            auto v = ternary();
            if (!v || !is(")")) return std::nullopt;
            ++i_;
            return v;
        }
        if (i_ >= end_) return std::nullopt;
        const Token& t = t_[i_++];
        // Only the loop variable has a value; any other name falls through to integerLiteral,
        // which rejects it and so fails the expression.
        if (t.kind == Tok::Ident && t.text == var_) return value_;
        return integerLiteral(t);
    }

    const std::vector<Token>& t_;
    size_t i_, end_;
    std::string var_;
    long value_;
};

// A counted loop with literal bounds. The body is a token range whose end is its closing brace or
// semicolon, or the token count if neither is found.
struct Loop {
    std::string var;
    long from, to;  // inclusive
    size_t bodyBegin, bodyEnd;
};

// Needs an opening bracket at `open`. Only that kind of bracket is counted, and only as
// punctuation, so brackets within strings don't matter. Returns t.size() when unclosed, so callers
// must check before indexing.
size_t matching(const std::vector<Token>& t, size_t open) {
    const std::string o = t[open].text, c = o == "(" ? ")" : o == "{" ? "}" : "]";
    int depth = 0;
    for (size_t i = open; i < t.size(); ++i) {
        if (t[i].kind != Tok::Punct) continue;
        if (t[i].text == o)
            ++depth;
        else if (t[i].text == c && --depth == 0)
            return i;
    }
    return t.size();
}

// for ( [int|auto|...] v = A ; v <= B | v < B ; ... ) body
std::vector<Loop> findLoops(const std::vector<Token>& t) {
    std::vector<Loop> loops;
    for (size_t i = 0; i + 1 < t.size(); ++i) {
        if (t[i].kind != Tok::Ident || t[i].text != "for" || t[i + 1].text != "(") continue;
        size_t close = matching(t, i + 1);
        // Steps over type words to the last name before the "=": in "const int i = 1" k ends on i.
        size_t k = i + 2;
        while (k < close && t[k].kind == Tok::Ident && k + 1 < close && t[k + 1].kind == Tok::Ident) ++k;
        // From here the header is read at fixed offsets: name, "=", start, ";", name, comparison,
        // limit, and then the second ";" at k + 7, which must lie before the closing parenthesis.
        if (k + 7 >= close || t[k].kind != Tok::Ident || t[k + 1].text != "=") continue;
        std::string var = t[k].text;
        auto from = integerLiteral(t[k + 2]);
        if (!from || t[k + 3].text != ";" || t[k + 4].text != var) continue;
        auto to = integerLiteral(t[k + 6]);
        if (!to || (t[k + 5].text != "<=" && t[k + 5].text != "<")) continue;
        // Both forms are stored with an inclusive end: "i < 5" and "i <= 4" both give 4.
        long last = t[k + 5].text == "<" ? *to - 1 : *to;
        // itemsFor evaluates an expression for each value, so very long loops are left out.
        if (last - *from > 1000) continue;
        size_t bodyBegin = close + 1, bodyEnd;
        if (bodyBegin < t.size() && t[bodyBegin].text == "{") {
            bodyEnd = matching(t, bodyBegin);
        } else {
            // Without braces the body runs to the first ";" outside brackets; those in the header
            // of a nested for are inside parentheses and don't end it.
            int depth = 0;
            for (bodyEnd = bodyBegin; bodyEnd < t.size(); ++bodyEnd) {
                const std::string& s = t[bodyEnd].text;
                if (t[bodyEnd].kind != Tok::Punct) continue;
                if (s == "(" || s == "{" || s == "[")
                    ++depth;
                else if (s == ")" || s == "}" || s == "]")
                    --depth;
                else if (s == ";" && depth <= 0)
                    break;
            }
        }
        loops.push_back({var, *from, last, bodyBegin, bodyEnd});
    }
    return loops;
}

// The argument ranges [begin, end) of the innermost ( ) or { } group around token `at`, and which one holds
// it.
bool enclosingArguments(const std::vector<Token>& t, size_t at, std::vector<std::pair<size_t, size_t>>& args,
                        size_t& which) {
    // Going backwards, a closing bracket means a finished group to hop over, and the first opener
    // without a partner is the group around `at`. Meeting a ";" first means the token belongs to a
    // statement, not to an argument list.
    int depth = 0;
    size_t open = std::string::npos;
    for (size_t i = at; i-- > 0;) {
        if (t[i].kind != Tok::Punct) continue;
        const std::string& s = t[i].text;
        if (s == ")" || s == "}" || s == "]")
            ++depth;
        else if (s == "(" || s == "{" || s == "[") {
            if (depth == 0) {
                open = i;
                break;
            }
            --depth;
        } else if (s == ";" && depth == 0) {
            return false;
        }
    }
    if (open == std::string::npos) return false;
    size_t close = matching(t, open);
    args.clear();
    size_t start = open + 1;
    depth = 0;
    // At `close` the depth is 0, so neither bracket branch takes it and the last argument is
    // stored there. Commas in nested groups don't split: load("hero_", f(1, 2)) has two arguments,
    // and for the string `which` is 0.
    for (size_t i = open + 1; i <= close && i < t.size(); ++i) {
        const std::string& s = t[i].text;
        bool punct = t[i].kind == Tok::Punct;
        if (punct && (s == "(" || s == "{" || s == "["))
            ++depth;
        else if (punct && (s == ")" || s == "}" || s == "]") && depth > 0)
            --depth;
        else if (i == close || (punct && s == "," && depth == 0)) {
            if (at >= start && at < i) which = args.size();
            args.push_back({start, i});
            start = i + 1;
        }
    }
    return true;
}

// A catalogue row: `.items = N` at the top level of a brace initialiser around the prefix, nearest first.
std::set<int> catalogueCount(const std::vector<Token>& t, size_t at) {
    int depth = 0;
    for (size_t i = at; i-- > 0;) {
        if (t[i].kind != Tok::Punct) continue;
        const std::string& s = t[i].text;
        if (s == ";" && depth == 0) break;
        if (s == ")" || s == "}" || s == "]") {
            ++depth;
        } else if (s == "(" || s == "[") {
            // An unpartnered ( or [ is a call or index around the prefix; resetting depth to 0
            // steps out of it and keeps looking for the brace.
            if (depth-- == 0) depth = 0;
        } else if (s == "{") {
            if (depth > 0) {
                --depth;
                continue;
            }
            // i opens a group around the prefix: scan its top level.
            const size_t close = matching(t, i);
            int inner = 0;
            // The bound leaves room for the four tokens of ".items = N". If this brace has none at
            // its top level, the outer walk goes on to the next enclosing one.
            for (size_t k = i + 1; k + 3 < close; ++k) {
                const std::string& u = t[k].text;
                if (t[k].kind == Tok::Punct && (u == "(" || u == "{" || u == "[")) ++inner;
                if (t[k].kind == Tok::Punct && (u == ")" || u == "}" || u == "]")) --inner;
                if (inner != 0 || u != "." || t[k + 1].text != "items" || t[k + 2].text != "=") continue;
                if (auto n = integerLiteral(t[k + 3]); n && *n >= 1) {
                    std::set<int> items;
                    for (long v = 1; v <= *n && v <= 99; ++v) items.insert(static_cast<int>(v));
                    return items;
                }
            }
        }
    }
    return {};
}

// The rules are tried from nearest to farthest and the first that applies wins: a literal count, a
// loop expression, a catalogue row. Without an enclosing group the result is empty and none is
// tried. Numbers beside a printf pattern are values to print, so the count rule is skipped for it.
std::set<int> itemsFor(const std::vector<Token>& t, const std::vector<Loop>& loops, size_t at,
                       bool printfPattern) {
    std::vector<std::pair<size_t, size_t>> args;
    size_t which = 0;
    if (!enclosingArguments(t, at, args, which)) return {};
    auto count = [&](size_t a) -> std::optional<long> {
        // Only an argument of exactly one token can be a count; "n * 2" is left to the loop rule.
        if (a >= args.size() || args[a].second - args[a].first != 1) return std::nullopt;
        return integerLiteral(t[args[a].first]);
    };
    std::set<int> items;
    auto upTo = [&](long n) {
        for (long k = 1; k <= n && k <= 99; ++k) items.insert(static_cast<int>(k));
    };
    // An item count right beside the prefix.
    if (!printfPattern) {
        // The argument after the prefix goes before the one in front of it: ("hero_", 4) gives
        // items 1 to 4. A count of 0 is not accepted and the search goes on.
        if (auto n = count(which + 1); n && *n >= 1) return upTo(*n), items;
        if (which > 0)
            if (auto n = count(which - 1); n && *n >= 1) return upTo(*n), items;
    }
    // The number expression: the argument after a printf pattern or a prefix, evaluated over loops.
    for (size_t a : {which + 1, which > 0 ? which - 1 : args.size()}) {
        // args.size() marks "no argument in front" in the list above, and is skipped here.
        if (a >= args.size()) continue;
        auto [b, e] = args[a];
        const Loop* inner = nullptr;
        for (const Loop& l : loops) {
            bool uses = false;
            for (size_t k = b; k < e; ++k) uses |= t[k].kind == Tok::Ident && t[k].text == l.var;
            // The loop must use its variable in this argument and have the string in its body.
            // Among nested loops the body that starts latest is the innermost.
            if (uses && l.bodyBegin <= at && at < l.bodyEnd && (!inner || l.bodyBegin >= inner->bodyBegin))
                inner = &l;
        }
        if (!inner) {
            if (printfPattern) break;
            continue;
        }
        for (long v = inner->from; v <= inner->to; ++v) {
            auto r = Evaluator(t, b, e, inner->var, v).run();
            // One value that can't be evaluated drops the whole set, so a family never carries a
            // partial list from a loop. When all succeed, "i + 1" over 0 to 2 gives 1, 2 and 3.
            if (!r) return {};
            items.insert(static_cast<int>(*r));
        }
        return items;
    }
    return catalogueCount(t, at);
}

// A literal that could be the front of an item name: letters first, ends in '_' or '-'.
bool looksLikePrefix(const std::string& s) {
    static const std::regex re("[A-Za-z][A-Za-z0-9 _.-]*[_-]");
    return std::regex_match(s, re);
}

}  // namespace

// Pads with zeros but never cuts: with digits 2, item 7 becomes "07" and item 123 stays "123".
// With digits 0 the number is written plainly.
std::string FamilyUse::fileFor(int item) const {
    std::string number = std::to_string(item);
    if (digits > 0 && static_cast<int>(number.size()) < digits) number.insert(0, digits - number.size(), '0');
    return prefix + number + suffix;
}

ScanResult scanSource(const std::string& text, const std::string& sourceName) {
    ScanResult result;
    std::vector<Token> t = tokenize(text);
    std::vector<Loop> loops = findLoops(t);
    // The groups are prefix, zero flag, width and suffix. As neither end may hold a %, a string
    // with two conversions doesn't match.
    static const std::regex pattern("([^%]*)%(0?)([0-9]?)[diu]([^%]*)");
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i].kind != Tok::String) continue;
        const std::string& s = t[i].text;
        std::smatch m;
        if (isExtension(s) && std::regex_match(s, m, pattern)) {
            FamilyUse f;
            f.prefix = m[1];
            f.suffix = m[4];
            // The width counts only together with the zero flag: "%03d" gives 3, while "%3d" would
            // pad with spaces and gives 0.
            f.digits = m[2].length() && m[3].length() ? std::stoi(m[3]) : 0;
            f.printfPattern = true;
            f.items = itemsFor(t, loops, i, true);
            f.source = sourceName;
            f.line = t[i].line;
            result.families.push_back(f);
        } else if (isExtension(s) && !isBareExtension(s) && s.find('%') == std::string::npos) {
            result.names.push_back({s, sourceName, t[i].line});
        } else if (looksLikePrefix(s)) {
            FamilyUse f;
            f.prefix = s;
            f.source = sourceName;
            f.line = t[i].line;
            // The rest of the expression may give the suffix and the number format.
            int depth = 0;
            // Looks at no more than 15 tokens after the prefix, and stops where its argument,
            // statement or enclosing bracket ends. In "hero_" + std::to_string(n) + ".png" it
            // passes over the call and takes ".png" as the suffix.
            for (size_t k = i + 1; k < t.size() && k < i + 16; ++k) {
                if (t[k].kind == Tok::Punct && (t[k].text == "(" || t[k].text == "[")) ++depth;
                if (t[k].kind == Tok::Punct && (t[k].text == ")" || t[k].text == "]") && depth-- == 0) break;
                if (t[k].kind == Tok::Punct && (t[k].text == ";" || t[k].text == ",") && depth == 0) break;
                if (t[k].kind == Tok::Ident && t[k].text == "to_string") f.digits = 0;
                if (t[k].kind == Tok::String && isExtension(t[k].text) && t[k].text[0] == '.') {
                    f.suffix = t[k].text;
                    break;
                }
            }
            f.items = itemsFor(t, loops, i, false);
            result.families.push_back(f);
        }
    }
    return result;
}

ScanResult scanTree(const std::string& folder) {
    namespace fs = std::filesystem;
    std::vector<fs::path> files;
    for (auto& e : fs::recursive_directory_iterator(folder)) {
        if (!e.is_regular_file()) continue;
        std::string name = e.path().filename().string();
        if (name.ends_with(".h") || name.ends_with(".cpp") || name.ends_with(".h.in"))
            files.push_back(e.path());
    }
    // Directory iteration has no fixed order; sorting makes the order of results repeatable.
    std::sort(files.begin(), files.end());
    ScanResult all;
    for (auto& p : files) {
        std::ifstream in(p, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        // Paths relative to the folder keep the reported source names independent of where the
        // tree lies.
        ScanResult r = scanSource(text.str(), fs::relative(p, folder).string());
        all.names.insert(all.names.end(), r.names.begin(), r.names.end());
        all.families.insert(all.families.end(), r.families.begin(), r.families.end());
    }
    return all;
}

}  // namespace assets_test
