// The run's output files: which of them are refused as another file of the run, what cannot be opened
// without waiting, and writes that fail at the write that failed.
#include "host/output_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;
using Status = host::RunFiles::Status;

std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeAll(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

class OutputFiles : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("belladora-outputs-" + std::to_string(getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "pack" / "sub");
        writeAll(dir_ / "run.script", "wait 1\n");
        writeAll(dir_ / "game.json", "{}\n");
        writeAll(dir_ / "pack" / "sub" / "bg.png", "PNG");
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string at(const std::string& name) const { return (dir_ / name).string(); }
    void inputs(host::RunFiles& files) const {
        files.input("the script", at("run.script"));
        files.input("the configuration", at("game.json"));
        files.assetFolder(at("pack"));
    }
    fs::path dir_;
};

// Every way a name can lead to a file the run reads, or to one another output already writes.
TEST_F(OutputFiles, AnOutputThatIsAnotherFileOfTheRunIsRefusedAndLeftAsItWas) {
    fs::create_symlink(dir_ / "run.script", dir_ / "link-to-script");
    fs::create_hard_link(dir_ / "game.json", dir_ / "hard-config");
    // Files outside the pack that assets lead to.
    writeAll(dir_ / "linked.png", "PNG");
    fs::create_symlink(dir_ / "linked.png", dir_ / "pack" / "sub" / "link.png");
    writeAll(dir_ / "hard.png", "PNG");
    fs::create_hard_link(dir_ / "hard.png", dir_ / "pack" / "hard.png");
    struct Case {
        const char* name;
        std::string first;  // an output opened before, or "" for none
        std::string path;
        std::string names;  // the other file the message names
    } cases[] = {
        {"the script itself", "", at("run.script"), "the script"},
        {"the script through ./ and ..", "", at("pack/../././run.script"), "the script"},
        {"a link to the script", "", at("link-to-script"), "the script"},
        {"a hard link of the configuration", "", at("hard-config"), "the configuration"},
        {"an asset", "", at("pack/sub/bg.png"), "the asset"},
        {"a file an asset is a link to", "", at("linked.png"), "the asset " + at("pack/sub/link.png")},
        {"a file an asset is a hard link of", "", at("hard.png"), "the asset " + at("pack/hard.png")},
        {"another output", at("out.jsonl"), at("out.jsonl"), "the trace"},
        {"another output by a different name", at("out.jsonl"), at("pack/../out.jsonl"), "the trace"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host::RunFiles files;
        inputs(files);
        host::OutputFile trace, other;
        std::string error;
        if (!c.first.empty()) {
            ASSERT_EQ(files.open(trace, "the trace", c.first, error), Status::Ok) << error;
            trace.stream() << "kept\n";
            trace.stream().flush();
        }
        const std::string before = readAll(c.path);
        EXPECT_EQ(files.open(other, "the recording", c.path, error), Status::Refused);
        EXPECT_NE(error.find("the recording " + c.path), std::string::npos) << error;
        EXPECT_NE(error.find(c.names), std::string::npos) << error;
        EXPECT_EQ(readAll(c.path), before) << "nothing written, nothing emptied";
        // A screenshot's path is checked the same way, before it is ever written.
        EXPECT_EQ(files.claim("screenshot", c.path, error), Status::Refused) << error;
        trace.close();
        fs::remove(dir_ / "out.jsonl");
    }
}

TEST_F(OutputFiles, OutputsThatShareNoRegularFileAreAccepted) {
    host::RunFiles files;
    inputs(files);
    std::string error;
    host::OutputFile a, b, c;
    // A new file inside the pack is no asset; devices and standard output may be shared.
    EXPECT_EQ(files.open(a, "the trace", at("pack/new.jsonl"), error), Status::Ok) << error;
    EXPECT_EQ(files.open(b, "the recording", "/dev/null", error), Status::Ok) << error;
    EXPECT_EQ(files.open(c, "the frame log", "/dev/null", error), Status::Ok) << error;
    // One screenshot name taken twice replaces the picture; it clashes with nothing.
    EXPECT_EQ(files.claim("screenshot", at("shot.png"), error), Status::Ok) << error;
    EXPECT_EQ(files.claim("screenshot", at("shot.png"), error), Status::Ok) << error;
    // ... but not with an output of another kind.
    host::OutputFile d;
    EXPECT_EQ(files.open(d, "the frame log", at("shot.png"), error), Status::Refused);
    EXPECT_FALSE(fs::exists(dir_ / "shot.png")) << "a refused output that did not exist is not left behind";
    // Standard output takes one output: two would be one stream nobody can take apart.
    host::OutputFile e, f;
    EXPECT_EQ(files.open(e, "the trace", "-", error), Status::Ok) << error;
    EXPECT_EQ(files.open(f, "the recording", "-", error), Status::Refused);
    EXPECT_NE(error.find("the recording standard output: it is the same file as the trace -"),
              std::string::npos)
        << error;
}

TEST_F(OutputFiles, AnExistingOutputIsEmptiedOnlyOnceAccepted) {
    writeAll(dir_ / "old.jsonl", "an older trace, much longer than the new one\n");
    host::RunFiles files;
    inputs(files);
    host::OutputFile out;
    std::string error;
    ASSERT_EQ(files.open(out, "the trace", at("old.jsonl"), error), Status::Ok) << error;
    out.stream() << "new\n";
    EXPECT_TRUE(out.close());
    EXPECT_EQ(readAll(dir_ / "old.jsonl"), "new\n");
}

TEST_F(OutputFiles, AFifoWithNoReaderIsAnErrorNotAWait) {
    ASSERT_EQ(mkfifo(at("fifo").c_str(), 0644), 0);
    host::RunFiles files;
    host::OutputFile out;
    std::string error;
    EXPECT_EQ(files.open(out, "the trace", at("fifo"), error), Status::Failed);
    EXPECT_NE(error.find("a FIFO with no reader"), std::string::npos) << error;
    EXPECT_EQ(files.claim("screenshot", at("fifo"), error), Status::Failed);
    EXPECT_NE(error.find("cannot write screenshot " + at("fifo") + ": a FIFO with no reader"),
              std::string::npos)
        << error;
    EXPECT_FALSE(host::writeWholeFile(at("fifo"), "x", 1, error));
    EXPECT_NE(error.find("a FIFO with no reader"), std::string::npos) << error;

    // With a reader there it is written as usual.
    const int reader = ::open(at("fifo").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    ASSERT_EQ(files.open(out, "the trace", at("fifo"), error), Status::Ok) << error;
    out.stream() << "through\n";
    EXPECT_TRUE(out.close());
    char buf[16] = {};
    EXPECT_EQ(::read(reader, buf, sizeof buf), 8);
    EXPECT_EQ(std::string(buf, 8), "through\n");
    ::close(reader);
}

TEST_F(OutputFiles, AFailedWriteIsSeenAtOnceWithTheSystemsReason) {
    host::ignoreBrokenPipes();
    struct Case {
        const char* name;
        std::string path;
        std::function<void()> prepare;  // for the pipe: its reader goes away
        const char* reason;
    };
    int fds[2] = {-1, -1};
    ASSERT_EQ(::pipe(fds), 0);
    const std::string pipePath = "/dev/fd/" + std::to_string(fds[1]);
    const Case cases[] = {
        {"a full disk", "/dev/full", [] {}, "No space left on device"},
        {"a pipe whose reader left", pipePath, [&] { ::close(fds[0]); }, "Broken pipe"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!fs::exists(c.path)) continue;
        host::OutputFile out;
        std::string error;
        ASSERT_TRUE(out.open("the trace", c.path, error)) << error;
        c.prepare();
        out.stream() << "one line\n";
        EXPECT_FALSE(out.failed()) << "buffered until flushed";
        out.stream().flush();
        EXPECT_TRUE(out.failed());
        EXPECT_EQ(out.failure(), "cannot write the trace " + c.path + ": " + c.reason);
        out.stream() << "more\n";
        out.stream().flush();
        EXPECT_FALSE(out.close());
    }
    ::close(fds[1]);
}

// Short pieces are gathered, longer ones may go out at once: the file still holds every piece in the
// order written.
TEST_F(OutputFiles, PiecesOfEverySizeReachTheFileInOrder) {
    host::OutputFile out;
    std::string error;
    ASSERT_TRUE(out.open("the trace", at("trace.jsonl"), error)) << error;
    std::string expected;
    for (const size_t size : {10u, 5000u, 3u, 4095u, 4096u, 40000u, 1u, 70000u, 7u}) {
        const std::string piece(size, char('a' + expected.size() % 26));
        out.stream().write(piece.data(), std::streamsize(piece.size()));
        expected += piece;
        if (size == 4096u) out.stream().flush();
    }
    ASSERT_TRUE(out.close());
    EXPECT_EQ(readAll(dir_ / "trace.jsonl"), expected);
}

TEST_F(OutputFiles, AWholeFileReplacesTheTargetAndLeavesNoTemporaryFile) {
    writeAll(dir_ / "shot.png", "old picture");
    // A second name of the old file keeps the old bytes: the new file was put in its place, not written
    // into it, so a reader never sees half a picture.
    fs::create_hard_link(dir_ / "shot.png", dir_ / "old-name.png");
    std::string error;
    ASSERT_TRUE(host::writeWholeFile(at("shot.png"), "new picture", 11, error)) << error;
    EXPECT_EQ(readAll(dir_ / "shot.png"), "new picture");
    EXPECT_EQ(readAll(dir_ / "old-name.png"), "old picture");
    struct stat st {};
    ASSERT_EQ(::stat(at("shot.png").c_str(), &st), 0);
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask) << "the permissions of an ordinarily made file";

    // A failure leaves the target as it was and nothing beside it.
    EXPECT_FALSE(host::writeWholeFile(at("shot.png/inside.png"), "x", 1, error));
    EXPECT_FALSE(host::writeWholeFile(at("pack"), "x", 1, error));
    EXPECT_NE(error.find("Is a directory"), std::string::npos) << error;
    size_t entries = 0;
    for (auto& e : fs::directory_iterator(dir_)) entries += e.is_regular_file() ? 1 : 0;
    EXPECT_EQ(entries, 4u) << "run.script, game.json, shot.png and old-name.png";
}

}  // namespace
