// The size of an image file, from one checked read of the file, remembered for the process.
#include "engine/image_size.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <span>
#include <unordered_map>

#include "engine/image_check.h"

namespace engine {

namespace {

struct Known {
    uintmax_t bytes = 0;
    int64_t modifiedNs = 0;
    bool ok = false;
    int width = 0, height = 0;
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

bool readAll(const std::string& path, size_t size, uint8_t* bytes) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    size_t got = 0;
    while (got < size) {
        const ssize_t n = ::read(fd, bytes + got, size - got);
        if (n <= 0) break;
        got += size_t(n);
    }
    ::close(fd);
    return got == size;
}

bool measure(const std::string& path, size_t size, int& width, int& height) {
    ++gReads;
    if (size == 0 || size > kMaxImageFileBytes) return false;
    ReadBuffer& buffer = readBuffer();
    if (buffer.capacity < size) {
        buffer.bytes.reset();
        buffer.bytes.reset(new uint8_t[size]);
        buffer.capacity = size;
    }
    // Image files are PNG only, measured from their checked header without decoding a pixel.
    ImageFormat format;
    std::string why;
    const bool ok = readAll(path, size, buffer.bytes.get()) &&
                    checkImageBytes(std::span<const uint8_t>(buffer.bytes.get(), size), false, format, width,
                                    height, why);
    if (buffer.capacity > kKeptBufferBytes) {
        buffer.bytes.reset();
        buffer.capacity = 0;
    }
    return ok;
}

}  // namespace

bool imageFileSize(const std::string& path, int& width, int& height) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    const uintmax_t bytes = uintmax_t(st.st_size);
    const int64_t modified = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    auto it = known().find(path);
    if (it == known().end() || it->second.bytes != bytes || it->second.modifiedNs != modified) {
        Known k;
        k.bytes = bytes;
        k.modifiedNs = modified;
        k.ok = measure(path, size_t(bytes), k.width, k.height);
        it = known().insert_or_assign(path, k).first;
    }
    if (!it->second.ok) return false;
    width = it->second.width;
    height = it->second.height;
    return true;
}

unsigned imageFileReads() { return gReads; }

}  // namespace engine
