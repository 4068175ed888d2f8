// The trace's JSON writer.
#include "host/json_line.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <version>

#include "engine/log.h"
#include "host/plain_decimal.h"

namespace host {

// The shortest decimal digits that read back as the same value (as a float when wide is false), in the
// shorter of plain and exponent notation, plain on a tie: the form the trace has always used. Written
// with printf and strtod because not every C++ library the game builds with has floating-point to_chars.
std::string shortestNumberText(double v, bool wide) {
    char buf[400];  // room for the whole digits of the largest double
    int precision = 0;
    for (; precision < 17; ++precision) {
        std::snprintf(buf, sizeof buf, "%.*e", precision, v);
        const double back = std::strtod(buf, nullptr);
        if (wide ? back == v : float(back) == float(v)) break;
    }
    // buf is [-]D[.DDD]e(+|-)XX
    std::string text(buf);
    const size_t e = text.find('e');
    const bool negative = text[0] == '-';
    std::string digits;
    for (size_t i = negative ? 1 : 0; i < e; ++i)
        if (text[i] != '.') digits += text[i];
    const int exponent = std::atoi(text.c_str() + e + 1);

    std::string scientific = negative ? "-" : "";
    scientific += digits[0];
    if (digits.size() > 1) scientific.append(".").append(digits, 1);
    char exp[16];
    std::snprintf(exp, sizeof exp, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    scientific += exp;

    std::string plain = negative ? "-" : "";
    const int n = int(digits.size());
    if (exponent < 0) {
        plain.append("0.").append(size_t(-exponent - 1), '0').append(digits);
    } else if (exponent + 1 >= n) {
        // a whole number: its exact digits, as many as the padded shortest digits would be
        std::snprintf(buf, sizeof buf, "%.0f", std::fabs(v));
        plain += buf;
    } else {
        plain.append(digits, 0, size_t(exponent + 1)).append(".").append(digits, size_t(exponent + 1));
    }
    return plain.size() <= scientific.size() ? plain : scientific;
}

std::string formatNumber(double v) {
    JsonLine j;
    j.value(v);
    return j.text();
}

namespace {

// The characters a JSON string cannot hold as they are, and every byte from 0x80: those take the careful
// path, which keeps valid UTF-8 and nothing else.
constexpr auto kEscaped = [] {
    struct Table {
        bool escaped[256] = {};
    } t;
    for (int c = 0; c < 0x20; ++c) t.escaped[c] = true;
    for (int c = 0x80; c < 0x100; ++c) t.escaped[c] = true;
    t.escaped[int('"')] = t.escaped[int('\\')] = true;
    return t;
}();

// Whether any of eight bytes needs escaping, all eight at once: a byte below 0x20 or from 0x80, a quote
// or a backslash (the classic test for a zero byte, which is exact about whether there is one).
bool anyEscaped(uint64_t w) {
    constexpr uint64_t ones = 0x0101010101010101u, highs = 0x8080808080808080u;
    const auto zeroIn = [](uint64_t x) { return (x - ones) & ~x & highs; };
    return (((w - ones * 0x20) & ~w & highs) | (w & highs) | zeroIn(w ^ (ones * '"')) |
            zeroIn(w ^ (ones * '\\'))) != 0;
}

// Copies a text that needs no escaping to `to` a word at a time (the last word overlapping the one before
// it, as short copies do); false, with `to` half written, as soon as a byte needs escaping.
bool copyPlain(const char* s, size_t n, char* to) {
    uint64_t w;
    if (n >= 8) {
        for (size_t i = 0; i + 8 <= n; i += 8) {
            std::memcpy(&w, s + i, 8);
            if (anyEscaped(w)) return false;
            std::memcpy(to + i, &w, 8);
        }
        std::memcpy(&w, s + n - 8, 8);
        if (anyEscaped(w)) return false;
        std::memcpy(to + n - 8, &w, 8);
        return true;
    }
    if (n >= 4) {
        uint32_t first, last;
        std::memcpy(&first, s, 4);
        std::memcpy(&last, s + n - 4, 4);
        if (anyEscaped(uint64_t(first) | uint64_t(last) << 32)) return false;
        std::memcpy(to, &first, 4);
        std::memcpy(to + n - 4, &last, 4);
        return true;
    }
    for (size_t i = 0; i < n; ++i) {
        if (kEscaped.escaped[static_cast<unsigned char>(s[i])]) return false;
        to[i] = s[i];
    }
    return true;
}

}  // namespace

void JsonLine::grow(size_t n) { buf_.resize(std::max(buf_.size() * 2, len_ + n + 256)); }

void JsonLine::number(double v) {
    // JSON has no infinity or NaN, and a reader expects a number in every numeric field: the nearest
    // finite value stands in (inputs are bounded, so the game's own numbers never get here).
    if (std::isnan(v)) v = 0;
    if (std::isinf(v)) v = std::copysign(std::numeric_limits<double>::max(), v);
    if (v == 0) {  // also folds -0, which JSON readers treat inconsistently
        put('0');
        return;
    }
    const float f = float(v);
    const bool wide = double(f) != v;
    // Positions and times nearly always take the exact short path.
    if (const size_t n = plainDecimal(v, wide, room(48))) {
        len_ += n;
        return;
    }
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
    // The same digits as shortestNumberText(), an order of magnitude faster: the simulator writes millions.
    constexpr size_t kRoom = 64;  // the longest shortest form of a double is 24 characters
    char* p = room(kRoom);
    const auto r = wide ? std::to_chars(p, p + kRoom, v) : std::to_chars(p, p + kRoom, f);
    len_ += size_t(r.ptr - p);
#else
    put(shortestNumberText(v, wide));
#endif
}

void JsonLine::string(std::string_view s) {
    // Nearly every text of the trace needs no escaping; the longest escape is six characters.
    char* const start = room(s.size() * 6 + 2);
    char* p = start;
    *p++ = '"';
    if (copyPlain(s.data(), s.size(), p)) {
        p[s.size()] = '"';
        len_ += s.size() + 2;
        return;
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(s.data());
    for (size_t i = 0; i < s.size(); ++i) {
        const char ch = s[i];
        const unsigned char c = bytes[i];
        if (!kEscaped.escaped[c]) {
            *p++ = ch;
            continue;
        }
        if (c >= 0x80) {
            // Valid UTF-8 passes through unchanged, but for the C1 controls a terminal would obey; a byte
            // that is no UTF-8 becomes U+FFFD, so that every line is one a JSON reader takes.
            const size_t len = engine::utf8Length(bytes + i, s.size() - i);
            if (len == 2 && c == 0xc2 && bytes[i + 1] < 0xa0) {
                static const char kHex[] = "0123456789abcdef";
                const char u[] = {'\\', 'u', '0', '0', kHex[bytes[i + 1] >> 4], kHex[bytes[i + 1] & 15]};
                std::memcpy(p, u, sizeof u);
                p += sizeof u;
                ++i;
            } else if (len > 0) {
                std::memcpy(p, bytes + i, len);
                p += len;
                i += len - 1;
            } else {
                const char replacement[] = {char(0xef), char(0xbf), char(0xbd)};
                std::memcpy(p, replacement, sizeof replacement);
                p += sizeof replacement;
            }
            continue;
        }
        *p++ = '\\';
        switch (c) {
            case '"':
            case '\\':
                *p++ = ch;
                break;
            case '\n':
                *p++ = 'n';
                break;
            case '\r':
                *p++ = 'r';
                break;
            case '\t':
                *p++ = 't';
                break;
            case '\b':
                *p++ = 'b';
                break;
            case '\f':
                *p++ = 'f';
                break;
            default: {
                static const char kHex[] = "0123456789abcdef";
                const char u[] = {'u', '0', '0', kHex[c >> 4], kHex[c & 15]};
                std::memcpy(p, u, sizeof u);
                p += sizeof u;
            }
        }
    }
    *p++ = '"';
    len_ += size_t(p - start);
}

JsonLine& JsonLine::beginObject() {
    separate();
    put('{');
    needComma_ = false;
    return *this;
}

JsonLine& JsonLine::endObject() {
    put('}');
    needComma_ = true;
    return *this;
}

JsonLine& JsonLine::beginArray() {
    separate();
    put('[');
    needComma_ = false;
    return *this;
}

JsonLine& JsonLine::endArray() {
    put(']');
    needComma_ = true;
    return *this;
}

JsonLine& JsonLine::key(std::string_view k) {
    separate();
    string(k);
    put(':');
    needComma_ = false;
    return *this;
}

JsonLine& JsonLine::value(bool v) {
    separate();
    put(v ? std::string_view("true") : std::string_view("false"));
    return *this;
}

JsonLine& JsonLine::value(int64_t v) {
    separate();
    constexpr size_t kRoom = 24;
    char* p = room(kRoom);
    len_ += size_t(std::to_chars(p, p + kRoom, v).ptr - p);
    return *this;
}

JsonLine& JsonLine::value(double v) {
    separate();
    number(v);
    return *this;
}

JsonLine& JsonLine::value(std::string_view s) {
    separate();
    string(s);
    return *this;
}

JsonLine& JsonLine::value(const engine::StringMap& m) {
    beginObject();
    for (auto& [k, v] : m) field(k, v);
    return endObject();
}

JsonLine& JsonLine::value(const engine::RecordValue& v) {
    std::visit([this](const auto& x) { value(x); }, v);
    return *this;
}

}  // namespace host
