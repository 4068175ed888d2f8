#include "host/trace_buffer.h"

#include <algorithm>

namespace host {

void TraceBuffer::grow(size_t n) {
    const size_t capacity = std::max(capacity_ * 2, size_ + n + kSlack + 4096);
    std::unique_ptr<char[]> data(new char[capacity]);  // not zeroed: only what is written is read
    if (size_) std::memcpy(data.get(), data_.get(), size_);
    data_ = std::move(data);
    capacity_ = capacity;
}

}  // namespace host
