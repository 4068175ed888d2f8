// The size of an image file, from one checked read of the file, remembered for the process.
#include "engine/image_size.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <span>
#include <unordered_map>

#include "engine/asset_file.h"
#include "engine/image_check.h"

namespace engine {

namespace {

struct Known {
    uintmax_t bytes = 0;
    int64_t modifiedNs = 0;
    bool ok = false;
    int width = 0, height = 0;
    std::string why;
};

unsigned gReads = 0;

std::unordered_map<std::string, Known>& known() {
    static auto* k = new std::unordered_map<std::string, Known>;  // lives for the process
    return *k;
}

// Room for the file being measured, kept for the next one: the chunk check needs every byte, a file is
// read whole in one call, and the memory is neither zeroed first nor asked for again per file.
struct ReadBuffer {
    std::unique_ptr<uint8_t[]> bytes;
    size_t capacity = 0;
};
// A buffer beyond this is given back after its file: every image of the game is far smaller.
constexpr size_t kKeptBufferBytes = size_t(1) << 20;

ReadBuffer& readBuffer() {
    static auto* b = new ReadBuffer;  // lives for the process, like the sizes
    return *b;
}

bool measure(OpenFile& file, int& width, int& height, std::string& why) {
    ++gReads;
    const uintmax_t size = file.size();
    if (size == 0) {
        why = "an empty file";
        return false;
    }
    if (size > kMaxImageFileBytes) {
        why = "larger than " + byteLimitText(kMaxImageFileBytes);
        return false;
    }
    ReadBuffer& buffer = readBuffer();
    if (buffer.capacity < size) {
        buffer.bytes.reset();
        buffer.bytes.reset(new uint8_t[size]);
        buffer.capacity = size;
    }
    size_t got = 0;
    while (got < size) {
        const ssize_t n = ::read(file.fd(), buffer.bytes.get() + got, size_t(size) - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) why = std::string("cannot read: ") + std::strerror(errno);
        if (n <= 0) break;
        got += size_t(n);
    }
    if (got < size && why.empty()) why = "shorter than it was when opened";
    // Image files are PNG only, measured from their checked header without decoding a pixel.
    ImageFormat format;
    const bool ok = got == size && checkImageBytes(std::span<const uint8_t>(buffer.bytes.get(), size_t(size)),
                                                   false, format, width, height, why);
    if (buffer.capacity > kKeptBufferBytes) {
        buffer.bytes.reset();
        buffer.capacity = 0;
    }
    return ok;
}

}  // namespace

bool imageFileSize(const std::string& path, int& width, int& height, std::string* why) {
    std::string problem;
    OpenFile file;
    if (!file.open(path, problem)) {
        if (why) *why = problem;
        return false;
    }
    // One look-up for a file seen before or not.
    auto [it, fresh] = known().try_emplace(path);
    if (fresh || it->second.bytes != file.size() || it->second.modifiedNs != file.modifiedNs()) {
        Known k;
        k.bytes = file.size();
        k.modifiedNs = file.modifiedNs();
        k.ok = measure(file, k.width, k.height, k.why);
        it->second = std::move(k);
    }
    if (!it->second.ok) {
        if (why) *why = it->second.why;
        return false;
    }
    width = it->second.width;
    height = it->second.height;
    return true;
}

unsigned imageFileReads() { return gReads; }

}  // namespace engine
