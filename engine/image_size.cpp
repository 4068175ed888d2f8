// The size of an image file, from one checked read of the file, remembered for the process.
#include "engine/image_size.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <unordered_map>
#include <vector>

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

// The whole file in one read: the chunk check needs every byte, and a second pass would cost more.
bool readAll(const std::string& path, size_t size, std::vector<uint8_t>& bytes) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    bytes.resize(size);
    size_t got = 0;
    while (got < size) {
        const ssize_t n = ::read(fd, bytes.data() + got, size - got);
        if (n <= 0) break;
        got += size_t(n);
    }
    ::close(fd);
    return got == size;
}

bool measure(const std::string& path, size_t size, int& width, int& height) {
    ++gReads;
    std::vector<uint8_t> bytes;
    if (size == 0 || size > kMaxImageFileBytes || !readAll(path, size, bytes)) return false;
    // Image files are PNG only, measured from their checked header without decoding a pixel.
    ImageFormat format;
    std::string why;
    return checkImageBytes(bytes, false, format, width, height, why);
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
