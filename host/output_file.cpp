// Output files that cannot hang the run, destroy one of its inputs or fail unseen.
#include "host/output_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <streambuf>
#include <system_error>

namespace host {

namespace {

// Far more than any pack holds; a folder beyond it is not looked through to the end.
constexpr size_t kMaxAssetEntries = 100000;

// Writes all of it, waiting while a descriptor handed in non-blocking is full. 0 or the errno.
int writeAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                pollfd p{fd, POLLOUT, 0};
                ::poll(&p, 1, -1);
                continue;
            }
            return errno;
        }
        data += n;
        size -= size_t(n);
    }
    return 0;
}

// Opens for writing without waiting for a FIFO's reader, then lets writes wait as usual: a reader that
// is there takes what it is given. Sets `created` when the file is new.
int openForWriting(const std::string& path, bool& created) {
    created = false;
    for (int attempt = 0; attempt < 3; ++attempt) {
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NONBLOCK | O_CLOEXEC, 0666);
        if (fd >= 0) {
            created = true;
        } else if (errno == EEXIST) {
            fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd < 0 && errno == ENOENT) continue;  // removed in between: make it again
        }
        if (fd < 0) return -1;
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
        return fd;
    }
    errno = ENOENT;
    return -1;
}

std::string openError(const std::string& what, const std::string& path, int e) {
    if (e == ENXIO) return "cannot write " + what + " " + path + ": a FIFO with no reader";
    return "cannot write " + what + " " + path + ": " + reasonOf(e);
}

std::string canonicalOf(const std::string& path) {
    std::error_code ec;
    const std::filesystem::path p =
        std::filesystem::weakly_canonical(std::filesystem::absolute(path, ec), ec);
    return ec ? path : p.string();
}

}  // namespace

std::string reasonOf(int e) { return std::strerror(e); }

void ignoreBrokenPipes() { std::signal(SIGPIPE, SIG_IGN); }

// --- OutputFile

class OutputFile::Buffer : public std::streambuf {
public:
    int fd = -1;
    int error = 0;

    Buffer() { setp(data_, data_ + sizeof data_); }

protected:
    int_type overflow(int_type c) override {
        if (flushOut() != 0) return traits_type::eof();
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }
    int sync() override { return flushOut(); }
    // A long run of text (the simulator hands over 64 KiB at a time) goes out without a copy, and so
    // does a run of a few pages with nothing before it: the simulator flushes after each script line,
    // and copying that line's text first would gain nothing.
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        const size_t direct = pptr() == pbase() ? kDirectBytes : sizeof data_ / 2;
        if (size_t(n) < direct) return std::streambuf::xsputn(s, n);
        if (flushOut() != 0) return 0;
        error = fd < 0 ? EBADF : writeAll(fd, s, size_t(n));
        return error == 0 ? n : 0;
    }

private:
    int flushOut() {
        const size_t n = size_t(pptr() - pbase());
        setp(data_, data_ + sizeof data_);
        if (error != 0) return -1;  // one failure is the last write: nothing goes out after a hole
        if (n == 0) return 0;
        if (fd < 0) {
            error = EBADF;
            return -1;
        }
        error = writeAll(fd, data_, n);
        return error == 0 ? 0 : -1;
    }
    static constexpr size_t kDirectBytes = 4096;
    char data_[64 * 1024];
};

OutputFile::OutputFile() : buffer_(std::make_unique<Buffer>()), stream_(buffer_.get()) {}

OutputFile::~OutputFile() { close(); }

bool OutputFile::open(const std::string& what, const std::string& path, std::string& error) {
    close();
    what_ = what;
    path_ = path;
    created_ = false;
    if (path == "-") {
        fd_ = STDOUT_FILENO;
        owned_ = false;
    } else {
        fd_ = openForWriting(path, created_);
        if (fd_ < 0) {
            error = openError(what, path, errno);
            return false;
        }
        owned_ = true;
    }
    struct stat st {};
    regular_ = ::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode);
    buffer_->fd = fd_;
    buffer_->error = 0;
    stream_.clear();
    return true;
}

std::string OutputFile::failure() const {
    const std::string where = path_ == "-" ? what_ + " to standard output" : what_ + " " + path_;
    const int e = buffer_->error;
    return "cannot write " + where + (e ? ": " + reasonOf(e) : std::string());
}

bool OutputFile::close() {
    if (fd_ < 0) return !failed();
    stream_.flush();
    bool ok = !failed();
    if (owned_) {
        if (::close(fd_) != 0 && ok && errno != EINTR) {
            buffer_->error = errno;
            stream_.setstate(std::ios::badbit);
            ok = false;
        }
    }
    fd_ = -1;
    buffer_->fd = -1;
    return ok;
}

void OutputFile::discard() {
    const bool remove = created_ && owned_ && regular_;
    buffer_->error = buffer_->error ? buffer_->error : ECANCELED;  // nothing more goes out
    if (fd_ >= 0 && owned_) ::close(fd_);
    fd_ = -1;
    buffer_->fd = -1;
    if (remove) ::unlink(path_.c_str());
    created_ = false;
}

void OutputFile::rewind() {
    if (fd_ < 0 || !regular_) return;
    stream_.flush();
    if (::ftruncate(fd_, 0) != 0 || ::lseek(fd_, 0, SEEK_SET) != 0) {
        buffer_->error = errno;
        stream_.setstate(std::ios::badbit);
    }
}

// --- RunFiles

RunFiles::~RunFiles() {
    for (int fd : held_) ::close(fd);
}

void RunFiles::input(const std::string& what, const std::string& path) {
    if (path.empty() || path == "-") return;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
    Entry e;
    e.what = what;
    e.path = path;
    e.input = true;
    e.known = true;
    e.dev = st.st_dev;
    e.ino = st.st_ino;
    add(std::move(e));
}

void RunFiles::assetFolder(const std::string& folder) {
    assets_ = folder;
    assetRoot_.clear();
    scanned_ = false;
}

void RunFiles::scanAssets(bool files) {
    if (scanned_ && (filesScanned_ || !files)) return;
    scanned_ = true;
    filesScanned_ = files;
    assetLinks_.clear();
    assetFiles_.clear();
    // Names and kinds from the folder listings alone: only links are looked at further, so a pack of
    // hundreds of files costs a few directory reads.
    std::vector<std::string> folders{assets_};
    size_t seen = 0;
    while (!folders.empty() && seen < kMaxAssetEntries) {
        const std::string folder = std::move(folders.back());
        folders.pop_back();
        DIR* d = ::opendir(folder.c_str());
        if (!d) continue;
        while (const dirent* entry = ::readdir(d)) {
            if (++seen > kMaxAssetEntries) break;
            const char* name = entry->d_name;
            unsigned char type = entry->d_type;
            if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
            if (type == DT_REG && !files) continue;  // the common case: no name made at all
            std::string path = folder;
            path += '/';
            path += name;
            if (type == DT_UNKNOWN) {
                struct stat st {};
                if (::lstat(path.c_str(), &st) != 0) continue;
                type = S_ISDIR(st.st_mode)   ? DT_DIR
                       : S_ISLNK(st.st_mode) ? DT_LNK
                       : S_ISREG(st.st_mode) ? DT_REG
                                             : 0;
            }
            if (type == DT_DIR) {
                folders.push_back(path);
            } else if (type == DT_REG) {
                assetFiles_.push_back({path, false, 0, 0});
            } else if (type == DT_LNK) {
                struct stat st {};
                if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode))
                    assetLinks_.push_back({path, true, st.st_dev, st.st_ino});
            }
        }
        ::closedir(d);
    }
}

const RunFiles::Entry* RunFiles::assetClash(const Entry& e, nlink_t links) {
    if (assets_.empty() || !e.known) return nullptr;
    auto hit = [&](const std::string& path) {
        assetHit_ = Entry();
        assetHit_.what = "the asset";
        assetHit_.path = path;
        assetHit_.input = true;
        return &assetHit_;
    };
    // Named inside the folder (links resolved), it is one of the folder's files.
    if (assetRoot_.empty()) assetRoot_ = canonicalOf(assets_) + "/";
    if (e.canonical.compare(0, assetRoot_.size(), assetRoot_) == 0) return hit(e.path);
    // Outside it, only a link in the folder can lead to it: a symbolic one, or a hard one when the file
    // has more than one name.
    scanAssets(links > 1);
    for (const AssetFile& a : assetLinks_)
        if (a.dev == e.dev && a.ino == e.ino) return hit(a.path);
    if (links > 1)
        for (AssetFile& a : assetFiles_) {
            if (!a.known) {
                struct stat st {};
                a.known = ::stat(a.path.c_str(), &st) == 0;
                a.dev = st.st_dev;
                a.ino = st.st_ino;
            }
            if (a.known && a.dev == e.dev && a.ino == e.ino) return hit(a.path);
        }
    return nullptr;
}

const RunFiles::Entry* RunFiles::clash(const Entry& e) const {
    // The same kind of output written twice is no clash (a script taking one screenshot again): each
    // writing replaces the whole file.
    auto other = [&](size_t i) -> const Entry* {
        const Entry& o = entries_[i];
        if (!o.input && o.what == e.what) return nullptr;
        return &o;
    };
    if (e.known) {
        auto it = byId_.find(idKey(e.dev, e.ino));
        if (it != byId_.end())
            for (size_t i : it->second)
                if (const Entry* o = other(i)) return o;
    }
    if (!e.canonical.empty()) {
        auto it = byPath_.find(e.canonical);
        if (it != byPath_.end())
            for (size_t i : it->second)
                if (const Entry* o = other(i)) return o;
    }
    return nullptr;
}

bool RunFiles::add(Entry e) {
    // One entry for each file a kind of output names: a script's thousand screenshots of one name are one.
    if (!e.input && !e.canonical.empty()) {
        auto it = byPath_.find(e.canonical);
        if (it != byPath_.end())
            for (size_t i : it->second)
                if (!entries_[i].input && entries_[i].what == e.what) return false;
    }
    const size_t i = entries_.size();
    if (e.known) byId_[idKey(e.dev, e.ino)].push_back(i);
    if (!e.canonical.empty()) byPath_[e.canonical].push_back(i);
    entries_.push_back(std::move(e));
    return true;
}

std::string RunFiles::refusal(const Entry& e, const Entry& other) const {
    const std::string shown = e.path == "-" ? "standard output" : e.path;
    return "refusing to write " + e.what + " " + shown + ": it is the same file as " + other.what + " " +
           other.path + "; nothing was written";
}

const RunFiles::Entry* RunFiles::clashByName(Entry& e, struct stat& st, bool& exists) {
    exists = ::stat(e.path.c_str(), &st) == 0;
    // A device or a FIFO can be shared; only a regular file, or one still to be made, is compared.
    if (!exists || S_ISREG(st.st_mode)) e.canonical = canonicalOf(e.path);
    if (exists && S_ISREG(st.st_mode)) {
        e.known = true;
        e.dev = st.st_dev;
        e.ino = st.st_ino;
    }
    const Entry* other = clash(e);
    return other ? other : assetClash(e, exists ? st.st_nlink : 0);
}

RunFiles::Status RunFiles::open(OutputFile& out, const std::string& what, const std::string& path,
                                std::string& error) {
    // Checked by name first, so that an input is never even truncated; then by the file actually opened.
    Entry e;
    e.what = what;
    e.path = path;
    if (path == "-") {
        // Two outputs on standard output would be one stream no reader can take apart.
        e.canonical.assign(1, '-');
        if (const Entry* other = clash(e)) {
            error = refusal(e, *other);
            return Status::Refused;
        }
    } else {
        struct stat st {};
        bool exists = false;
        if (const Entry* other = clashByName(e, st, exists)) {
            error = refusal(e, *other);
            return Status::Refused;
        }
    }
    if (!out.open(what, path, error)) return Status::Failed;
    struct stat st {};
    e.known = false;
    if (::fstat(out.fd(), &st) == 0 && S_ISREG(st.st_mode)) {
        e.known = true;
        e.dev = st.st_dev;
        e.ino = st.st_ino;
    } else if (path != "-") {
        e.canonical.clear();
    }
    if (e.known || path != "-") {
        // Standard output was the shell's to open: a redirection into an asset has emptied it already.
        const Entry* other = clash(e);
        if (!other && !out.created_ && path != "-") other = assetClash(e, st.st_nlink);
        if (other) {
            error = refusal(e, *other);
            out.discard();
            return Status::Refused;
        }
    }
    // Emptied only now that it is known to be nobody else's; standard output is the shell's to empty.
    if (out.regular_ && out.owned_ && !out.created_ && ::ftruncate(out.fd(), 0) != 0) {
        error = openError(what, path, errno);
        out.close();
        return Status::Failed;
    }
    add(std::move(e));
    return Status::Ok;
}

RunFiles::Status RunFiles::claim(const std::string& what, const std::string& path, std::string& error) {
    Entry e;
    e.what = what;
    e.path = path;
    struct stat st {};
    bool exists = false;
    if (const Entry* other = clashByName(e, st, exists)) {
        error = refusal(e, *other);
        return Status::Refused;
    }
    if (exists && S_ISFIFO(st.st_mode)) {
        // A FIFO must have its reader now. It stays open for the run, so the reader does not see its end
        // before the picture comes; the picture is written when it is taken, to the FIFO opened again.
        bool created = false;
        const int fd = openForWriting(path, created);
        if (fd < 0) {
            error = openError(what, path, errno);
            return Status::Failed;
        }
        held_.push_back(fd);
    }
    add(std::move(e));
    return Status::Ok;
}

// --- whole files

bool writeWholeFile(const std::string& path, const void* data, size_t size, std::string& error) {
    const char* bytes = static_cast<const char*>(data);
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        if (S_ISDIR(st.st_mode)) {
            error = openError("screenshot", path, EISDIR);
            return false;
        }
        bool created = false;
        const int fd = openForWriting(path, created);
        if (fd < 0) {
            error = openError("screenshot", path, errno);
            return false;
        }
        int e = writeAll(fd, bytes, size);
        if (::close(fd) != 0 && e == 0 && errno != EINTR) e = errno;
        if (e != 0) error = openError("screenshot", path, e);
        return e == 0;
    }
    std::error_code ec;
    const std::filesystem::path target(path);
    std::filesystem::path dir = target.parent_path();
    if (dir.empty()) dir = ".";
    std::string name(1, '.');
    name += target.filename().string();
    name += ".XXXXXX";
    std::string temp = (dir / name).string();
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        error = openError("screenshot", path, errno);
        return false;
    }
    // As the file would have been made by an ordinary open: the usual permissions less the umask.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    int e = writeAll(fd, bytes, size);
    if (::close(fd) != 0 && e == 0 && errno != EINTR) e = errno;
    if (e == 0 && ::rename(temp.c_str(), path.c_str()) != 0) e = errno;
    if (e != 0) {
        ::unlink(temp.c_str());
        error = openError("screenshot", path, e);
        return false;
    }
    return true;
}

}  // namespace host
