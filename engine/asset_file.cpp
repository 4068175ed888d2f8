// Confined, bounded reading of asset files.
#include "engine/asset_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace engine {

std::string assetNameProblem(const std::string& name) {
    if (name.empty()) return "an empty name";
    if (name.front() == '/' || name.front() == '\\') return "an absolute name";
    if (name.find('\0') != std::string::npos) return "a name with a NUL byte";
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string::npos) end = name.size();
        if (name.compare(start, end - start, "..") == 0) return "a name leaving the asset folder";
        start = end + 1;
    }
    return {};
}

std::string byteLimitText(uintmax_t limit) {
    if (limit >= (1u << 20) && limit % (1u << 20) == 0) return std::to_string(limit >> 20) + " MiB";
    return std::to_string(limit) + " bytes";
}

namespace {

// Opens without blocking (a FIFO with no writer would wait for ever) and keeps the descriptor only for
// a regular file; the type comes from the open descriptor, so nothing can be swapped in between.
int openRegular(const std::string& path, struct stat& st, std::string& why) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        why = errno == ENOENT ? "missing" : std::string("cannot open: ") + std::strerror(errno);
        return -1;
    }
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        why = S_ISDIR(st.st_mode) ? "a folder, not a file" : "not a regular file";
        ::close(fd);
        return -1;
    }
    return fd;
}

template <class Buffer>
bool readBounded(const std::string& path, uintmax_t limit, Buffer& out, std::string& why) {
    out.clear();
    struct stat st {};
    const int fd = openRegular(path, st, why);
    if (fd < 0) return false;
    if (uintmax_t(st.st_size) > limit) {
        why = "larger than " + byteLimitText(limit);
        ::close(fd);
        return false;
    }
    // The size may change while reading; never more than the limit is kept, and the buffer sized from
    // the file is not grown (which would briefly hold the file twice) unless the file did grow.
    out.resize(size_t(st.st_size));
    size_t got = 0;
    char probe[4096];
    while (true) {
        const bool inside = got < out.size();
        const ssize_t n = inside ? ::read(fd, &out[got], out.size() - got) : ::read(fd, probe, sizeof probe);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            why = std::string("cannot read: ") + std::strerror(errno);
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        if (!inside) {
            if (got + size_t(n) > limit) {
                got = limit + 1;
                break;
            }
            out.resize(got);
            out.insert(out.end(), probe, probe + n);
        }
        got += size_t(n);
    }
    ::close(fd);
    if (got > limit) {
        why = "larger than " + byteLimitText(limit);
        out.clear();
        return false;
    }
    out.resize(got);
    return true;
}

}  // namespace

bool readRegularFile(const std::string& path, uintmax_t limit, std::vector<uint8_t>& bytes,
                     std::string& why) {
    return readBounded(path, limit, bytes, why);
}

bool readRegularFile(const std::string& path, uintmax_t limit, std::string& text, std::string& why) {
    return readBounded(path, limit, text, why);
}

bool readFileBytes(const std::string& path, uintmax_t offset, size_t count, std::vector<uint8_t>& bytes,
                   uintmax_t& size, std::string& why) {
    bytes.clear();
    struct stat st {};
    const int fd = openRegular(path, st, why);
    if (fd < 0) return false;
    size = uintmax_t(st.st_size);
    bytes.resize(count);
    size_t got = 0;
    while (got < count) {
        const ssize_t n = ::pread(fd, bytes.data() + got, count - got, off_t(offset + got));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += size_t(n);
    }
    ::close(fd);
    bytes.resize(got);
    return true;
}

bool checkSoundFile(const std::string& path, uintmax_t limit, bool allowWav, std::string& why) {
    std::vector<uint8_t> head;
    uintmax_t size = 0;
    if (!readFileBytes(path, 0, 12, head, size, why)) return false;
    if (size > limit) {
        why = "larger than " + byteLimitText(limit);
        return false;
    }
    if (allowWav && head.size() == 12 && std::memcmp(head.data(), "RIFF", 4) == 0 &&
        std::memcmp(head.data() + 8, "WAVE", 4) == 0)
        return true;
    if (head.size() >= 10 && head[0] == 'I' && head[1] == 'D' && head[2] == '3') {
        // Skip the tag (its size is four 7-bit bytes) and look at the first frame.
        const uint32_t tag = uint32_t(head[6] & 0x7f) << 21 | uint32_t(head[7] & 0x7f) << 14 |
                             uint32_t(head[8] & 0x7f) << 7 | uint32_t(head[9] & 0x7f);
        if (!readFileBytes(path, 10 + uintmax_t(tag), 2, head, size, why)) return false;
    }
    if (head.size() < 2 || head[0] != 0xff || (head[1] & 0xe0) != 0xe0) {
        why = allowWav ? "not an MP3 or WAVE file" : "not an MP3 file";
        return false;
    }
    return true;
}

}  // namespace engine
