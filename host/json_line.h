// A small JSON writer for trace lines: fields in the order written, numbers that read back the same value.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/recorder.h"

namespace host {

// Builds one JSON text. The caller opens and closes objects and arrays; commas are placed automatically.
// The simulator writes a line for every record of a run, so the text is written in place into storage
// that is kept from one line to the next (clear()), never through temporary strings.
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
    // Text that is already JSON, written as it stands: what follows it needs a comma when `endsValue`.
    JsonLine& raw(std::string_view json, bool endsValue) {
        put(json);
        needComma_ = endsValue;
        return *this;
    }

    template <class T>
    JsonLine& field(std::string_view k, const T& v) {
        key(k);
        return value(v);
    }

    std::string_view view() const { return {buf_.data(), len_}; }
    std::string text() const { return std::string(view()); }
    // Empties the text for the next line, keeping its storage.
    void clear() {
        len_ = 0;
        needComma_ = false;
    }

private:
    // Room for n more characters at the end of the text.
    char* room(size_t n) {
        if (len_ + n > buf_.size()) grow(n);
        return buf_.data() + len_;
    }
    void grow(size_t n);
    void put(char c) {
        *room(1) = c;
        ++len_;
    }
    void put(std::string_view s) {
        if (!s.empty()) std::memcpy(room(s.size()), s.data(), s.size());
        len_ += s.size();
    }
    void separate() {
        if (needComma_) put(',');
        needComma_ = true;
    }
    void string(std::string_view s);
    void number(double v);

    std::string buf_;  // storage; the text is its first len_ characters
    size_t len_ = 0;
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
