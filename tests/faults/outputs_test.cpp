// The simulator's outputs against the run's own files, FIFOs nobody reads, full disks and readers that go
// away: refused or stopped with a message and the exit status of its kind, never a wait, never an input
// written over, never a silent death.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "faults_support.h"

namespace {

using namespace faults;

const char* const kScript = "wait 1\ndump\n";

// An output that is one of the run's inputs, or another output: exit 2 before anything is written.
TEST(SameFileOutputs, AreRefusedNamingBothAndWriteNothing) {
    FAULTS_NEEDS(simPath());
    const fs::path dir = scratch("same");
    const fs::path script = dir / "run.script", config = dir / "game.json", shot = dir / "shot.script";
    writeFile(script, kScript);
    writeFile(config, readFile(fs::path(BELLADORA_SOURCE_DIR) / "config" / "game.json"));
    writeFile(shot, "wait 1\nscreenshot " + shot.string() + "\n");
    fs::create_symlink(script, dir / "link.script");
    const fs::path pack = packWith(dir, "mainscreen_bg.png", Damage::Intact);
    const fs::path asset = pack / "mainscreen_bg.png";
    struct Case {
        const char* name;
        std::vector<std::string> args;
        fs::path kept;  // the file that must be unchanged
        std::string says;
    } cases[] = {
        {"trace over the script",
         {"--script", script.string(), "--trace", script.string()},
         script,
         "the trace " + script.string() + ": it is the same file as the script"},
        {"trace over the script through a link",
         {"--script", script.string(), "--trace", (dir / "link.script").string()},
         script,
         "is the same file as the script " + script.string()},
        {"trace over the configuration",
         {"--config", config.string(), "--script", script.string(), "--trace", config.string()},
         config,
         "is the same file as the configuration " + config.string()},
        {"trace over an asset",
         {"--assets", pack.string(), "--script", script.string(), "--trace", asset.string()},
         asset,
         "is the same file as the asset"},
        {"screenshot over the script",
         {"--script", shot.string()},
         shot,
         "line 2: refusing to write screenshot"},
        {"monkey replay over its trace",
         {"--monkey", "5", "--trace", script.string(), "--monkey-out", script.string()},
         script,
         "the trace " + script.string() + ": it is the same file as the replay script"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string before = readFile(c.kept);
        RunOptions o;
        o.timeoutSeconds = 60;
        const RunResult run = runProgram(simPath(), c.args, o);
        EXPECT_EQ(run.status, 2) << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        EXPECT_EQ(readFile(c.kept), before);
        EXPECT_EQ(run.out, "");
    }
    fs::remove_all(dir);
}

// Every output that is a FIFO with no reader fails at once (a wait would run into the time limit).
TEST(FifoOutputs, WithNoReaderExitOneWithoutWaiting) {
    FAULTS_NEEDS(simPath());
    const fs::path dir = scratch("fifo");
    const fs::path fifo = dir / "fifo", script = dir / "shot.script";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    writeFile(script, "wait 1\nscreenshot " + fifo.string() + "\n");
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string says;
    } cases[] = {
        {"trace", {"--trace", fifo.string()}, "cannot write the trace " + fifo.string()},
        {"screenshot", {"--script", script.string()}, "line 2: cannot write screenshot " + fifo.string()},
        {"monkey replay",
         {"--monkey", "5", "--monkey-out", fifo.string()},
         "cannot write the replay script " + fifo.string()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunOptions o = withInput(kScript);
        o.timeoutSeconds = 60;
        const RunResult run = runProgram(simPath(), c.args, o);
        EXPECT_FALSE(run.timedOut);
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_NE(run.err.find(c.says + ": a FIFO with no reader"), std::string::npos) << run.err;
        EXPECT_EQ(run.out.find("\"kind\":\"dump\""), std::string::npos) << "nothing of the script ran";
    }
    fs::remove_all(dir);
}

// A trace that cannot take its first line stops the run there: a hundred million frames would take
// minutes, so finishing them first would run into the time limit.
TEST(FailingOutputs, ATraceOnAFullDiskStopsTheRunAtOnce) {
    FAULTS_NEEDS(simPath());
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    struct Case {
        const char* name;
        std::vector<std::string> args;
    } cases[] = {
        {"script", {"--trace", "/dev/full"}},
        {"monkey", {"--monkey", "100000000", "--trace", "/dev/full", "--monkey-out", "/dev/null"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunOptions o = withInput("frames 100000000\n");
        o.timeoutSeconds = 60;
        const RunResult run = runProgram(simPath(), c.args, o);
        EXPECT_FALSE(run.timedOut);
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_NE(run.err.find("cannot write the trace /dev/full: No space left on device"),
                  std::string::npos)
            << run.err;
    }
}

// Standard output into a pipe whose reader leaves after 100 bytes (as `| head -c 100`): a failed write
// with a message, not a death by SIGPIPE.
TEST(FailingOutputs, AReaderThatLeavesIsAWriteFailure) {
    FAULTS_NEEDS(simPath());
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const fs::path dir = scratch("pipe");
    writeFile(dir / "long.script", "frames 100000000\n");
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], 1);
        const int err = open((dir / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(err, 2);
        ::close(fds[0]);
        ::close(fds[1]);
        execl(simPath().c_str(), simPath().c_str(), "--script", (dir / "long.script").c_str(), nullptr);
        _exit(127);
    }
    ::close(fds[1]);
    char buf[100];
    size_t got = 0;
    while (got < sizeof buf) {
        const ssize_t n = read(fds[0], buf + got, sizeof buf - got);
        if (n <= 0) break;
        got += size_t(n);
    }
    ::close(fds[0]);
    int raw = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (waitpid(pid, &raw, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &raw, 0);
            ADD_FAILURE() << "it played on into the closed pipe";
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(got, sizeof buf);
    EXPECT_FALSE(WIFSIGNALED(raw)) << "killed by signal " << WTERMSIG(raw);
    EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 1);
    EXPECT_NE(readFile(dir / "err").find("cannot write the trace to standard output: Broken pipe"),
              std::string::npos)
        << readFile(dir / "err");
    fs::remove_all(dir);
}

// A clean monkey run leaves no replay file it made; the path was still checked before the first input.
TEST(MonkeyReplay, IsCheckedBeforeTheRunAndLeftOnlyWhenWritten) {
    FAULTS_NEEDS(simPath());
    const fs::path dir = scratch("monkey");
    RunOptions o;
    o.timeoutSeconds = 60;
    const RunResult clean =
        runProgram(simPath(), {"--monkey", "20", "--monkey-out", (dir / "r.script").string()}, o);
    EXPECT_EQ(clean.status, 0) << clean.err;
    EXPECT_FALSE(fs::exists(dir / "r.script"));
    const RunResult missing =
        runProgram(simPath(), {"--monkey", "20", "--monkey-out", (dir / "no" / "r.script").string()}, o);
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("cannot write the replay script"), std::string::npos) << missing.err;
    EXPECT_EQ(missing.out.find("monkey:"), std::string::npos) << "no input was played";
    fs::remove_all(dir);
}

}  // namespace
