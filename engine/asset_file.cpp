// Confined, bounded reading of asset files.
#include "engine/asset_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <utility>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <linux/openat2.h>
#include <sys/syscall.h>
#endif

namespace engine {

std::string assetNameProblem(const std::string& name) {
    if (name.empty()) return "an empty name";
    if (name.front() == '/' || name.front() == '\\') return "an absolute name";
    if (name.find('\0') != std::string::npos) return "a name with a NUL byte";
    // Every sprite's first image passes here. Only a name with two dots together can hold a part "..":
    // the others need no walk over their characters.
    if (name.find("..") == std::string::npos) return {};
    size_t start = 0;
    for (size_t i = 0; i <= name.size(); ++i) {
        if (i < name.size() && name[i] != '/' && name[i] != '\\') continue;
        if (i - start == 2 && name[start] == '.' && name[start + 1] == '.')
            return "a name leaving the asset folder";
        start = i + 1;
    }
    return {};
}

std::string byteLimitText(uintmax_t limit) {
    if (limit >= (1u << 20) && limit % (1u << 20) == 0) return std::to_string(limit >> 20) + " MiB";
    return std::to_string(limit) + " bytes";
}

namespace {

std::string& folder() {
    static auto* f = new std::string(".");  // lives for the process, like the director
    return *f;
}
bool gWalkOnly = false;

constexpr int kFileFlags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

std::string openProblem(int error) {
    if (error == ENOENT) return "missing";
    if (error == EXDEV) return "a name leading out of the asset folder";
    return std::string("cannot open: ") + std::strerror(error);
}

// One component at a time beneath `dir`, following no link: a link anywhere in the name is refused,
// inside the pack or not, since where it leads is not checked here.
int walkBeneath(int dir, const std::string& name, std::string& why) {
    int at = ::dup(dir);
    if (at < 0) {
        why = openProblem(errno);
        return -1;
    }
    size_t start = 0;
    while (true) {
        size_t end = name.find('/', start);
        const bool last = end == std::string::npos;
        if (last) end = name.size();
        const std::string part = name.substr(start, end - start);
        start = end + 1;
        if (part.empty() || part == ".") {
            if (!last) continue;
            // A name ending in "/" or "." names the folder it is in.
            why = "a folder, not a file";
            ::close(at);
            return -1;
        }
        const int next = ::openat(at, part.c_str(), (last ? kFileFlags : kFolderFlags) | O_NOFOLLOW);
        const int error = errno;
        if (next < 0) {
            struct stat st {};
            const bool link = (error == ELOOP || error == ENOTDIR) &&
                              ::fstatat(at, part.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
                              S_ISLNK(st.st_mode);
            why = link ? "a link inside the asset folder, not followed" : openProblem(error);
            ::close(at);
            return -1;
        }
        ::close(at);
        if (last) return next;
        at = next;
    }
}

int openBeneath(const std::string& root, const std::string& name, std::string& why) {
    const std::string problem = assetNameProblem(name);
    if (!problem.empty()) {
        why = problem;
        return -1;
    }
    const int dir = ::open(root.c_str(), kFolderFlags);
    if (dir < 0) {
        why = errno == ENOENT ? "missing (no asset folder)" : openProblem(errno);
        return -1;
    }
    int fd = -1;
    bool done = false;
#if defined(SYS_openat2) && defined(RESOLVE_BENEATH)
    if (!gWalkOnly) {
        struct open_how how {};
        how.flags = uint64_t(kFileFlags);
        how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
        // A rename racing the lookup makes the kernel ask for a retry; a few are plenty.
        for (int tries = 0; tries < 8; ++tries) {
            fd = int(::syscall(SYS_openat2, dir, name.c_str(), &how, sizeof how));
            if (fd >= 0 || (errno != EAGAIN && errno != EINTR)) break;
        }
        // An old kernel (or a sandbox) without the call: the walk below.
        done = fd >= 0 || (errno != ENOSYS && errno != EPERM);
        if (fd < 0 && done) why = openProblem(errno);
    }
#endif
    if (!done) fd = walkBeneath(dir, name, why);
    ::close(dir);
    return fd;
}

// The asset folder's name for `path` when the director made it from the folder ("" otherwise).
bool insideFolder(const std::string& path, std::string& name) {
    const std::string& root = folder();
    if (root.empty() || path.size() <= root.size() + 1 || path.compare(0, root.size(), root) != 0 ||
        path[root.size()] != '/')
        return false;
    name = path.substr(root.size() + 1);
    return true;
}

template <class Buffer>
bool readBounded(int fd, uintmax_t size, uintmax_t limit, Buffer& out, std::string& why) {
    if (size > limit) {
        out.clear();
        why = "larger than " + byteLimitText(limit);
        return false;
    }
    // The size may change while reading; never more than the limit is kept, and the buffer sized from
    // the file is not grown (which would briefly hold the file twice) unless the file did grow. A buffer
    // that held the file before is read into as it stands: its bytes are all written again.
    out.resize(size_t(size));
    size_t got = 0;
    char probe[4096];
    while (true) {
        const bool inside = got < out.size();
        const ssize_t n = inside ? ::read(fd, &out[got], out.size() - got) : ::read(fd, probe, sizeof probe);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            why = std::string("cannot read: ") + std::strerror(errno);
            out.clear();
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
    if (got > limit) {
        why = "larger than " + byteLimitText(limit);
        out.clear();
        return false;
    }
    out.resize(got);
    return true;
}

}  // namespace

// Kept as given: the director's paths are the folder as given, "/", and the name ("pack/" makes
// "pack//name", whose name is still "name").
void setAssetFolder(const std::string& f) { folder() = f; }

void setAssetWalkOnly(bool on) { gWalkOnly = on; }

OpenFile::~OpenFile() { close(); }

OpenFile::OpenFile(OpenFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), size_(other.size_), modifiedNs_(other.modifiedNs_) {}

OpenFile& OpenFile::operator=(OpenFile&& other) noexcept {
    if (this != &other) {
        close();
        fd_ = std::exchange(other.fd_, -1);
        size_ = other.size_;
        modifiedNs_ = other.modifiedNs_;
    }
    return *this;
}

void OpenFile::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

bool OpenFile::open(const std::string& path, std::string& why) {
    close();
    std::string name;
    int fd = -1;
    if (insideFolder(path, name)) {
        fd = openBeneath(folder(), name, why);
    } else {
        fd = ::open(path.c_str(), kFileFlags);
        if (fd < 0) why = openProblem(errno);
    }
    if (fd < 0) return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        why = S_ISDIR(st.st_mode) ? "a folder, not a file" : "not a regular file";
        ::close(fd);
        return false;
    }
    fd_ = fd;
    size_ = uintmax_t(st.st_size);
    modifiedNs_ = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return true;
}

bool OpenFile::readAll(uintmax_t limit, std::vector<uint8_t>& bytes, std::string& why) {
    return readBounded(fd_, size_, limit, bytes, why);
}

bool OpenFile::readAll(uintmax_t limit, std::string& text, std::string& why) {
    return readBounded(fd_, size_, limit, text, why);
}

void OpenFile::readAt(uintmax_t offset, size_t count, std::vector<uint8_t>& bytes) {
    bytes.resize(count);
    size_t got = 0;
    while (got < count) {
        const ssize_t n = ::pread(fd_, bytes.data() + got, count - got, off_t(offset + got));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += size_t(n);
    }
    bytes.resize(got);
}

bool readRegularFile(const std::string& path, uintmax_t limit, std::vector<uint8_t>& bytes,
                     std::string& why) {
    OpenFile file;
    bytes.clear();
    return file.open(path, why) && file.readAll(limit, bytes, why);
}

bool readRegularFile(const std::string& path, uintmax_t limit, std::string& text, std::string& why) {
    OpenFile file;
    if (!file.open(path, why)) {
        text.clear();
        return false;
    }
    return file.readAll(limit, text, why);
}

bool readFileBytes(const std::string& path, uintmax_t offset, size_t count, std::vector<uint8_t>& bytes,
                   uintmax_t& size, std::string& why) {
    OpenFile file;
    bytes.clear();
    if (!file.open(path, why)) return false;
    size = file.size();
    file.readAt(offset, count, bytes);
    return true;
}

namespace {

// An MP3 starts with a frame header, or with an ID3 tag and then one; `at` reads bytes of the file.
template <class ReadAt>
bool soundHeadProblem(ReadAt at, bool allowWav, std::string& why) {
    std::vector<uint8_t> head = at(0, 12);
    if (allowWav && head.size() == 12 && std::memcmp(head.data(), "RIFF", 4) == 0 &&
        std::memcmp(head.data() + 8, "WAVE", 4) == 0)
        return true;
    if (head.size() >= 10 && head[0] == 'I' && head[1] == 'D' && head[2] == '3') {
        // Skip the tag (its size is four 7-bit bytes) and look at the first frame.
        const uint32_t tag = uint32_t(head[6] & 0x7f) << 21 | uint32_t(head[7] & 0x7f) << 14 |
                             uint32_t(head[8] & 0x7f) << 7 | uint32_t(head[9] & 0x7f);
        head = at(10 + uintmax_t(tag), 2);
    }
    if (head.size() < 2 || head[0] != 0xff || (head[1] & 0xe0) != 0xe0) {
        why = allowWav ? "not an MP3 or WAVE file" : "not an MP3 file";
        return false;
    }
    return true;
}

}  // namespace

bool checkSoundFile(const std::string& path, uintmax_t limit, bool allowWav, std::string& why) {
    OpenFile file;
    if (!file.open(path, why)) return false;
    if (file.size() > limit) {
        why = "larger than " + byteLimitText(limit);
        return false;
    }
    return soundHeadProblem(
        [&file](uintmax_t offset, size_t count) {
            std::vector<uint8_t> b;
            file.readAt(offset, count, b);
            return b;
        },
        allowWav, why);
}

bool checkSoundBytes(const std::vector<uint8_t>& bytes, bool allowWav, std::string& why) {
    return soundHeadProblem(
        [&bytes](uintmax_t offset, size_t count) {
            if (offset >= bytes.size()) return std::vector<uint8_t>();
            const size_t n = std::min<size_t>(count, bytes.size() - size_t(offset));
            return std::vector<uint8_t>(bytes.begin() + std::ptrdiff_t(offset),
                                        bytes.begin() + std::ptrdiff_t(offset + n));
        },
        allowWav, why);
}

}  // namespace engine
