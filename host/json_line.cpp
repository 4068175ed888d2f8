// The trace's JSON writer.
#include "host/json_line.h"

#include <algorithm>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace host {

std::string formatNumber(double v) {
    // JSON has no infinity or NaN, and a reader expects a number in every numeric field: the nearest
    // finite value stands in (inputs are bounded, so the game's own numbers never get here).
    if (std::isnan(v)) v = 0;
    if (std::isinf(v)) v = std::copysign(std::numeric_limits<double>::max(), v);
    if (v == 0) return "0";  // also folds -0, which JSON readers treat inconsistently
    char buf[64];
    std::to_chars_result r;
    const float f = float(v);
    if (double(f) == v)
        r = std::to_chars(buf, buf + sizeof buf, f);
    else
        r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

void JsonLine::separate() {
    if (needComma_) out_ += ',';
    needComma_ = true;
}

JsonLine& JsonLine::beginObject() {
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
    const bool plain = std::none_of(s.begin(), s.end(), [](unsigned char c) { return c < 0x20 || c == '"' || c == '\\'; });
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
