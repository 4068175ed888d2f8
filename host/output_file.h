// The files a run writes: opened before the run starts without ever waiting for a reader, refused when
// they are the same file as something the run reads or another output, and written so that a failure is
// seen at the write that failed.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <memory>
#include <ostream>
#include <string>
#include <unordered_map>
#include <vector>

namespace host {

class OutputFile;

// Names every input and output of a run, so that no output is written over another file of the run.
// Only regular files can be written over: a terminal, a pipe or a device shared by two of them is fine.
class RunFiles {
public:
    enum class Status { Ok, Refused, Failed };

    RunFiles() = default;
    ~RunFiles();
    RunFiles(const RunFiles&) = delete;
    RunFiles& operator=(const RunFiles&) = delete;

    // An input read by name ("the script", "the configuration"); nothing when it is not a regular file.
    void input(const std::string& what, const std::string& path);
    // Every regular file under the folder is an input: an output named inside it, or one a link in it
    // leads to, is refused.
    void assetFolder(const std::string& folder);

    // Opens `path` ("-": standard output) as `out`. Refused (nothing written, the file left as it was) when
    // it is an input or an output already opened or claimed; Failed when it cannot be opened for writing
    // at once (a missing folder, no permission, a FIFO with no reader).
    Status open(OutputFile& out, const std::string& what, const std::string& path, std::string& error);
    // An output written later by name (a screenshot): checked the same way now, opened when it is written.
    // A FIFO is opened now, so that a missing reader is found before the run; a missing folder is found
    // when the file is written.
    // The same `what` may claim one path more than once (a script taking the same screenshot again).
    Status claim(const std::string& what, const std::string& path, std::string& error);

private:
    struct Entry {
        std::string what, path, canonical;
        bool input = false;
        bool known = false;  // dev and ino hold the file's identity
        dev_t dev = 0;
        ino_t ino = 0;
    };
    static std::string idKey(dev_t dev, ino_t ino) { return std::to_string(dev) + ":" + std::to_string(ino); }
    const Entry* clash(const Entry& e) const;
    bool add(Entry e);  // false when the same kind of output named that file already
    struct AssetFile {
        std::string path;
        bool known = false;
        dev_t dev = 0;
        ino_t ino = 0;
    };
    // The asset file `e` (an existing regular file with `links` names) is, or null.
    const Entry* assetClash(const Entry& e, nlink_t links);
    void scanAssets(bool files);  // the folder's symbolic links to files; with `files` its files too
    std::string refusal(const Entry& e, const Entry& other) const;
    // The path `e` names, checked by name before anything is opened: its identity filled in where it is
    // a regular file, and what it clashes with (or null). `st` holds what stat found; `exists` whether it
    // did.
    const Entry* clashByName(Entry& e, struct stat& st, bool& exists);

    std::vector<Entry> entries_;
    std::unordered_map<std::string, std::vector<size_t>> byId_, byPath_;
    std::vector<int> held_;  // FIFOs claimed, open until the run ends
    std::string assets_, assetRoot_;
    bool scanned_ = false, filesScanned_ = false;
    std::vector<AssetFile> assetLinks_, assetFiles_;  // symbolic links to files; plain files, by name
    Entry assetHit_;
};

// An output file (or standard output) with a stream over its descriptor. A write that fails sets the
// stream's badbit at once and keeps the system's reason; a closed pipe is such a failure (see
// ignoreBrokenPipes), never the end of the program.
class OutputFile {
public:
    OutputFile();
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Opens without checking against other files (RunFiles::open checks first).
    bool open(const std::string& what, const std::string& path, std::string& error);
    bool isOpen() const { return fd_ >= 0; }
    std::ostream& stream() { return stream_; }
    // Whether a write failed, and "cannot write the trace FILE: reason".
    bool failed() const { return !stream_; }
    std::string failure() const;
    // Flushes and closes (standard output is flushed, not closed); false when anything failed.
    bool close();
    // Closes, and removes the file when this run created it and nothing was written (an output that
    // turned out not to be needed).
    void discard();
    // Empties a regular file and starts again at its beginning (for a writer that writes only at the end).
    void rewind();

    const std::string& path() const { return path_; }
    const std::string& what() const { return what_; }
    bool created() const { return created_; }
    int fd() const { return fd_; }

private:
    friend class RunFiles;
    class Buffer;
    std::unique_ptr<Buffer> buffer_;
    std::ostream stream_;
    std::string what_, path_;
    int fd_ = -1;
    bool owned_ = false;    // closed by us (not standard output)
    bool created_ = false;  // did not exist before
    bool regular_ = false;
};

// Writes `size` bytes as the whole of `path`. A regular (or not yet existing) target is written to a
// temporary file beside it and renamed over it, so a failure never leaves half a file; a FIFO or a device
// is opened without waiting (a FIFO with no reader is an error) and written directly.
bool writeWholeFile(const std::string& path, const void* data, size_t size, std::string& error);

// A reader that goes away (a pipe to `head`) makes writes fail with EPIPE instead of ending the process.
void ignoreBrokenPipes();

// The system's reason for errno `e`, as a message ends with it.
std::string reasonOf(int e);

}  // namespace host
