// Trace text on its way to a file, one line after another.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>

namespace host {

// Text appended in place. Room is always kept past the end (kSlack bytes), so a writer may copy a short
// piece in blocks of a fixed size, reaching beyond the piece, and then count only what it meant to add:
// the simulator writes several records a frame, most of them the same text after a new opening.
class TraceBuffer {
public:
    static constexpr size_t kSlack = 128;

    // Room for n bytes and the slack after them, at the end of the text.
    char* room(size_t n) {
        if (size_ + n + kSlack > capacity_) grow(n);
        return data_.get() + size_;
    }
    // Counts n more bytes written at room() as text.
    void commit(size_t n) { size_ += n; }
    void append(std::string_view s) {
        if (!s.empty()) std::memcpy(room(s.size()), s.data(), s.size());
        size_ += s.size();
    }
    void push_back(char c) {
        *room(1) = c;
        ++size_;
    }
    // A line and its newline.
    void appendLine(std::string_view line) {
        append(line);
        push_back('\n');
    }
    void clear() { size_ = 0; }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const char* data() const { return data_.get(); }
    std::string_view view() const { return {data_.get(), size_}; }

private:
    void grow(size_t n);

    std::unique_ptr<char[]> data_;
    size_t size_ = 0;
    size_t capacity_ = 0;
};

}  // namespace host
