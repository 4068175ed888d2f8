// A small JSON writer for trace lines: fields in the order written, numbers that read back the same value.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/recorder.h"

namespace host {

// Builds one JSON text. The caller opens and closes objects and arrays; commas are placed automatically.
class JsonLine {
public:
    JsonLine& beginObject();
    JsonLine& endObject();
    JsonLine& beginArray();
    JsonLine& endArray();
    // Inside an object: the next value's key.
    JsonLine& key(std::string_view k);

    JsonLine& value(bool v);
    JsonLine& value(int64_t v);
    JsonLine& value(int v) { return value(int64_t(v)); }
    JsonLine& value(double v);
    JsonLine& value(std::string_view s);
    JsonLine& value(const char* s) { return value(std::string_view(s)); }
    JsonLine& value(const std::string& s) { return value(std::string_view(s)); }
    JsonLine& value(const engine::StringMap& m);
    JsonLine& value(const engine::RecordValue& v);

    template <class T>
    JsonLine& field(std::string_view k, const T& v) {
        key(k);
        return value(v);
    }

    const std::string& text() const { return out_; }

private:
    void separate();
    std::string out_;
    bool needComma_ = false;
};

// The number as JSON: the shortest text that reads back the same float when the value is exactly a float
// (positions, scales and the like are floats in the engine), else the same double; whole numbers without
// a fraction; for a value JSON cannot hold, the nearest finite one (0 for not a number).
std::string formatNumber(double v);
// What formatNumber writes for a finite, non-zero value, without floating-point to_chars (which the
// browser's C++ library lacks): the shortest digits that read back as the same double, or as the same
// float when `wide` is false.
std::string shortestNumberText(double v, bool wide);

}  // namespace host
