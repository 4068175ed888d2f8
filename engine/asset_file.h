// Reading files named by the game or by its assets: opened once, confined to the asset folder by where
// the name really leads, regular files only, bounded in size, read from the descriptor that was checked.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Why a name cannot be used inside the asset folder ("" when it can): empty, absolute, or with a ".."
// component. This is the check on the name as written; opening it also checks where it leads.
std::string assetNameProblem(const std::string& name);

// The asset folder (the director sets it with its asset root). A path the director made from it (the
// folder, "/", a name) is opened beneath the folder: a link inside the pack that leads out of it is
// refused like a ".." ("a name leading out of the asset folder"). Other paths (a script, a
// configuration) are opened as given.
void setAssetFolder(const std::string& folder);
// Where the kernel cannot open beneath a folder in one call, the name is walked one component at a time
// and no link is followed at all. Tests force the walk to check it behaves.
void setAssetWalkOnly(bool on);

// One open regular file: opened without blocking (a FIFO with no writer would wait for ever), without
// handing the process a terminal, checked with fstat on this very descriptor.
class OpenFile {
public:
    OpenFile() = default;
    ~OpenFile();
    OpenFile(OpenFile&& other) noexcept;
    OpenFile& operator=(OpenFile&& other) noexcept;
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;

    // False with `why` ("missing", "not a regular file", "a folder, not a file", "cannot open:
    // Permission denied", "a name leading out of the asset folder", ...).
    bool open(const std::string& path, std::string& why);
    bool isOpen() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    uintmax_t size() const { return size_; }
    int64_t modifiedNs() const { return modifiedNs_; }
    // The whole file if it holds at most `limit` bytes (checked before reading and while reading, as
    // the file may grow); `why` otherwise.
    bool readAll(uintmax_t limit, std::vector<uint8_t>& bytes, std::string& why);
    bool readAll(uintmax_t limit, std::string& text, std::string& why);
    // At most `count` bytes at `offset`; fewer when the file is shorter.
    void readAt(uintmax_t offset, size_t count, std::vector<uint8_t>& bytes);
    void close();

private:
    int fd_ = -1;
    uintmax_t size_ = 0;
    int64_t modifiedNs_ = 0;
};

// Reads a whole regular file of at most `limit` bytes (OpenFile::open, then readAll).
bool readRegularFile(const std::string& path, uintmax_t limit, std::vector<uint8_t>& bytes, std::string& why);
bool readRegularFile(const std::string& path, uintmax_t limit, std::string& text, std::string& why);

// Reads at most `count` bytes at `offset` of a regular file, same refusals; fewer when the file is shorter.
// `size` receives the file's size.
bool readFileBytes(const std::string& path, uintmax_t offset, size_t count, std::vector<uint8_t>& bytes,
                   uintmax_t& size, std::string& why);

// Sound files: the game's are MP3 (an ID3 tag or a frame header first). Music streams, so its bound is
// the larger; an effect is decoded whole when first played.
constexpr uintmax_t kMaxMusicFileBytes = 16u << 20;
constexpr uintmax_t kMaxEffectFileBytes = 2u << 20;
// A regular file of at most `limit` bytes that starts as an MP3 does (or, with `allowWav`, as a RIFF WAVE
// file, which the player's own sound tests use); `why` otherwise.
bool checkSoundFile(const std::string& path, uintmax_t limit, bool allowWav, std::string& why);
// The same check on a sound's bytes already read.
bool checkSoundBytes(const std::vector<uint8_t>& bytes, bool allowWav, std::string& why);

// "12 MiB" for whole mebibytes, else bytes.
std::string byteLimitText(uintmax_t limit);

}  // namespace engine
