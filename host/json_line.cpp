// The trace's JSON writer.
#include "host/json_line.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <version>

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
    // JSON has no infinity or NaN, and a reader expects a number in every numeric field: the nearest
    // finite value stands in (inputs are bounded, so the game's own numbers never get here).
    if (std::isnan(v)) v = 0;
    if (std::isinf(v)) v = std::copysign(std::numeric_limits<double>::max(), v);
    if (v == 0) return "0";  // also folds -0, which JSON readers treat inconsistently
    const float f = float(v);
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
    // The same digits as shortestNumberText(), an order of magnitude faster: the simulator writes millions.
    char buf[64];
    const auto r =
        double(f) == v ? std::to_chars(buf, buf + sizeof buf, f) : std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
#else
    return shortestNumberText(v, double(f) != v);
#endif
}

void JsonLine::separate() {
    if (needComma_) out_ += ',';
    needComma_ = true;
}

JsonLine& JsonLine::beginObject() {
    if (out_.empty()) out_.reserve(192);  // a trace line, whole, without growing on the way
    separate();
    out_ += '{';
    needComma_ = false;
    return *this;
}

JsonLine& JsonLine::endObject() {
    out_ += '}';
    needComma_ = true;
    return *this;
}

JsonLine& JsonLine::beginArray() {
    separate();
    out_ += '[';
    needComma_ = false;
    return *this;
}

JsonLine& JsonLine::endArray() {
    out_ += ']';
    needComma_ = true;
    return *this;
}

JsonLine& JsonLine::key(std::string_view k) {
    value(k);
    out_ += ':';
    needComma_ = false;
    return *this;
}

JsonLine& JsonLine::value(bool v) {
    separate();
    out_ += v ? "true" : "false";
    return *this;
}

JsonLine& JsonLine::value(int64_t v) {
    separate();
    out_ += std::to_string(v);
    return *this;
}

JsonLine& JsonLine::value(double v) {
    separate();
    out_ += formatNumber(v);
    return *this;
}

JsonLine& JsonLine::value(std::string_view s) {
    separate();
    out_ += '"';
    // Nearly every text of the trace needs no escaping: copy it whole.
    const bool plain =
        std::none_of(s.begin(), s.end(), [](unsigned char c) { return c < 0x20 || c == '"' || c == '\\'; });
    if (plain) {
        out_.append(s);
        out_ += '"';
        return *this;
    }
    for (unsigned char c : s) {
        switch (c) {
            case '"':
                out_ += "\\\"";
                break;
            case '\\':
                out_ += "\\\\";
                break;
            case '\n':
                out_ += "\\n";
                break;
            case '\r':
                out_ += "\\r";
                break;
            case '\t':
                out_ += "\\t";
                break;
            case '\b':
                out_ += "\\b";
                break;
            case '\f':
                out_ += "\\f";
                break;
            default:
                if (c < 0x20) {
                    char esc[8];
                    std::snprintf(esc, sizeof esc, "\\u%04x", unsigned(c));
                    out_ += esc;
                } else {
                    out_ += char(c);  // UTF-8 passes through unchanged
                }
        }
    }
    out_ += '"';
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
