#include "host/trace_buffer.h"

#include <algorithm>

namespace host {

void TraceBuffer::grow(size_t n) {
    const size_t capacity = std::max(capacity_ * 2, size_ + n + kSlack + 4096);
    auto data = std::make_unique_for_overwrite<char[]>(capacity);
    if (size_) std::memcpy(data.get(), data_.get(), size_);
    data_ = std::move(data);
    capacity_ = capacity;
}

}  // namespace host
