// The desktop player's outputs (recording, trace, frame log, a replay's screenshots): refused when they
// are the run's own files, never waiting for a FIFO's reader, stopping at a write that fails; hang-up and
// a closed pipe end it as an asked-for stop does; a long replay read as it plays, not kept.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "faults_support.h"

namespace {

using namespace faults;

// The dummy SDL drivers let the player run with no display or sound device. The timeout is what
// turns a hang into a failed test; the long replay asks for 120 seconds instead of the default 60.
RunOptions unseen(int timeoutSeconds = 60) {
    RunOptions o;
    o.env = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"};
    o.timeoutSeconds = timeoutSeconds;
    return o;
}

// Takes the arguments by value, so the case tables stay as written, and puts the common options
// ahead of each case's own.
std::vector<std::string> withArgs(std::vector<std::string> args) {
    args.insert(args.begin(), {"--mute", "--window", "288x384"});
    return args;
}

TEST(PlayerOutputs, ThatAreTheRunsOwnFilesAreRefusedBeforeAnythingIsWritten) {
    FAULTS_NEEDS(playerPath());
    const fs::path dir = scratch("same");
    const fs::path replay = dir / "play.script", config = dir / "game.json", out = dir / "out";
    writeFile(replay, "wait 0.2\n");
    // A scratch copy of the shipped configuration, so a player that did overwrite it would damage
    // only the copy.
    writeFile(config, readFile(fs::path(BELLADORA_SOURCE_DIR) / "config" / "game.json"));
    const fs::path shot = dir / "shot.script";
    writeFile(shot, "wait 0.2\nscreenshot " + config.string() + "\n");
    // Here kept is the file that must come through the run unchanged, and says is a part of the
    // error text that must appear.
    struct Case {
        const char* name;
        std::vector<std::string> args;
        fs::path kept;
        std::string says;
    } cases[] = {
        {"recording over the replay",
         {"--replay", replay.string(), "--record", replay.string()},
         replay,
         "the recording " + replay.string() + ": it is the same file as the replay " + replay.string()},
        {"trace over the configuration",
         {"--config", config.string(), "--replay", replay.string(), "--trace", config.string()},
         config,
         "it is the same file as the configuration"},
        {"frame log over the replay",
         {"--replay", replay.string(), "--frame-log", replay.string()},
         replay,
         "the frame log"},
        {"recording and trace into one file",
         {"--replay", replay.string(), "--record", out.string(), "--trace", out.string()},
         out,
         "the trace " + out.string() + ": it is the same file as the recording"},
        {"a replayed screenshot over the configuration",
         {"--config", config.string(), "--replay", shot.string()},
         config,
         "line 2: refusing to write screenshot " + config.string()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Most cases aim at a file that is already there, and its content must survive. The shared
        // output file does not exist beforehand, so for that case the check is that the refused
        // run did not create it.
        const bool existed = fs::exists(c.kept);
        const std::string before = existed ? readFile(c.kept) : "";
        const RunResult run = runProgram(playerPath(), withArgs(c.args), unseen());
        EXPECT_EQ(run.status, 2) << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        EXPECT_EQ(fs::exists(c.kept), existed);
        if (existed) {
            EXPECT_EQ(readFile(c.kept), before);
        }
        // The refusal has to come before play starts, even for the screenshot, which the replay
        // would reach only after its 0.2 second wait.
        EXPECT_EQ(run.err.find("first frame drawn"), std::string::npos) << "no window was opened";
    }
    fs::remove_all(dir);
}

TEST(PlayerOutputs, AFifoWithNoReaderIsAnErrorNotAWait) {
    FAULTS_NEEDS(playerPath());
    const fs::path dir = scratch("fifo");
    const fs::path fifo = dir / "fifo", replay = dir / "play.script", shot = dir / "shot.script";
    // Nothing ever opens this FIFO for reading. A plain blocking open for writing waits until a
    // reader comes, so a player that opened it that way would sit there until the timeout.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    writeFile(replay, "wait 0.2\n");
    writeFile(shot, "wait 0.2\nscreenshot " + fifo.string() + "\n");
    const std::string says = fifo.string() + ": a FIFO with no reader";
    struct Case {
        const char* option;
        std::vector<std::string> args;
    } cases[] = {
        {"--record", {"--replay", replay.string(), "--record", fifo.string()}},
        {"--trace", {"--replay", replay.string(), "--trace", fifo.string()}},
        {"--frame-log", {"--replay", replay.string(), "--frame-log", fifo.string()}},
        {"screenshot", {"--replay", shot.string()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        const RunResult run = runProgram(playerPath(), withArgs(c.args), unseen());
        // Checked apart from the status, so that a wait shows up as a wait and not merely as a
        // wrong exit code.
        EXPECT_FALSE(run.timedOut);
        EXPECT_EQ(run.status, 2) << run.err;
        EXPECT_NE(run.err.find(says), std::string::npos) << run.err;
    }
    fs::remove_all(dir);
}

// A frame log that cannot be written used to be dropped in silence.
TEST(PlayerOutputs, AFrameLogThatCannotBeWrittenIsReported) {
    FAULTS_NEEDS(playerPath());
    const fs::path dir = scratch("framelog");
    writeFile(dir / "play.script", "wait 3\n");
    // The two rows fail at different moments. /dev/full opens normally and then fails each write
    // for lack of space, which gives status 1; a path through folders that do not exist fails at
    // the open, which gives status 2.
    struct Case {
        std::string path;
        int status;
        const char* reason;
    } cases[] = {
        {"/dev/full", 1, "No space left on device"},
        {(dir / "no" / "such" / "frames.log").string(), 2, "No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Not every system has /dev/full, so the row is passed over where it is absent.
        if (c.path == "/dev/full" && !fs::exists(c.path)) continue;
        const RunResult run = runProgram(
            playerPath(), withArgs({"--replay", (dir / "play.script").string(), "--frame-log", c.path}),
            unseen());
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_NE(run.err.find("cannot write the frame log " + c.path + ": " + c.reason), std::string::npos)
            << run.err;
    }
    fs::remove_all(dir);
}

// The player started with a recording, stopped from outside: each way ends it with the recording whole,
// its last line the wait up to the stop.
TEST(PlayerSignals, HangUpAndTerminateFinishTheRecording) {
    FAULTS_NEEDS(playerPath());
    const fs::path dir = scratch("signals");
    for (const int sig : {SIGHUP, SIGTERM, SIGINT}) {
        SCOPED_TRACE(strsignal(sig));
        // One file per signal: the loop below takes any content as proof that the player has
        // started, so a recording left by the previous signal would end the wait too early.
        const fs::path rec = dir / ("rec-" + std::to_string(sig) + ".script");
        // Forked by hand because the test needs the child's pid while the player is still running,
        // to send it the signal.
        const pid_t pid = fork();
        if (pid == 0) {
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
            setenv("SDL_VIDEODRIVER", "dummy", 1);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            execl(playerPath().c_str(), playerPath().c_str(), "--mute", "--window", "288x384", "--record",
                  rec.c_str(), nullptr);
            // Reached only if execl fails. _exit leaves without running the exit handlers and
            // buffers copied from the test process, and 127 then fails the status check below.
            _exit(127);
        }
        // Waits for the header, so the signal finds the player running.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // The deadline covers both this wait and the stop further down. If the header takes 2
        // seconds to appear, about 27.5 remain for the player to end after the pause.
        while (readFile(rec).empty() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        kill(pid, sig);
        int raw = 0;
        // WNOHANG makes waitpid return 0 while the child still runs, so the deadline can be
        // checked between polls; a blocking wait would hang the test on a player that ignores the
        // signal.
        while (waitpid(pid, &raw, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                // SIGKILL cannot be caught, so the waitpid after it is sure to return. It reaps
                // the child and fills raw, and the checks below then fail as well.
                kill(pid, SIGKILL);
                waitpid(pid, &raw, 0);
                ADD_FAILURE() << "the player did not stop";
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        EXPECT_FALSE(WIFSIGNALED(raw)) << "killed by " << strsignal(WTERMSIG(raw));
        // WEXITSTATUS means something only after a normal exit, so -1 stands for any other end and
        // can never equal the expected 0.
        EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 0);
        const std::string text = readFile(rec);
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test.
        EXPECT_EQ(text.rfind("# Recorded by belladora", 0), 0u) << text;
        // Starts at the last character before the closing newline, to find the newline that
        // precedes the last line. For "a\nwait 3\n", 9 characters long, the search starts at 7 and
        // finds 1, so the last line begins at 2.
        const size_t last = text.rfind('\n', text.size() - 2);
        ASSERT_NE(last, std::string::npos) << text;
        EXPECT_EQ(text.compare(last + 1, 5, "wait "), 0) << "the trailing wait is kept:\n" << text;
    }
    fs::remove_all(dir);
}

// A trace into a pipe whose reader leaves (`--trace /dev/stdout | head -c 100`): a failed write, reported,
// with the recording still finished; not a death by SIGPIPE after the recording's first line.
TEST(PlayerSignals, AClosedPipeIsAWriteFailure) {
    FAULTS_NEEDS(playerPath());
    const fs::path dir = scratch("pipe");
    writeFile(dir / "play.script", "wait 5\n");
    const fs::path rec = dir / "rec.script";
    // fds[0] is the reading end, fds[1] the writing end. Each process must close the end it does
    // not use: while the child held a reading end the pipe would still have a reader and no write
    // would fail, and while the parent held the writing end it would never see the end of the
    // data.
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t pid = fork();
    if (pid == 0) {
        // Standard output becomes the pipe, which is what the player then finds at /dev/stdout.
        // Standard error goes to a file, to be read once the player has ended.
        dup2(fds[1], 1);
        const int err = open((dir / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(err, 2);
        ::close(fds[0]);
        ::close(fds[1]);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        execl(playerPath().c_str(), playerPath().c_str(), "--mute", "--window", "288x384", "--replay",
              (dir / "play.script").c_str(), "--record", rec.c_str(), "--trace", "/dev/stdout", nullptr);
        _exit(127);
    }
    ::close(fds[1]);
    char buf[100];
    size_t got = 0;
    // A read from a pipe may return fewer bytes than asked for, so the pieces are added up to 100.
    // Zero means the player has already closed its end, and a negative value is an error; both
    // stop the loop.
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
            ADD_FAILURE() << "the player did not stop";
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_FALSE(WIFSIGNALED(raw)) << "killed by " << strsignal(WTERMSIG(raw));
    // Status 1, as for /dev/full: the trace opened well and failed later, at a write.
    EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 1);
    EXPECT_NE(readFile(dir / "err").find("cannot write the trace /dev/stdout: Broken pipe"),
              std::string::npos)
        << readFile(dir / "err");
    const std::string text = readFile(rec);
    EXPECT_NE(text.find("\nwait "), std::string::npos) << "the recording was finished:\n" << text;
    fs::remove_all(dir);
}

// Three million lines: kept as commands they took hundreds of megabytes before the first frame; read as
// they play, the player holds the text and little more.
TEST(PlayerReplay, ALongScriptIsReadAsItPlaysNotKept) {
    FAULTS_NEEDS(playerPath());
    const fs::path dir = scratch("long");
    std::string text;
    // Each "frames 0" line is 9 bytes and so is the last line, 27,000,009 in all, which fits the
    // reserved 27,000,016. The string therefore never grows by reallocation, which would enlarge
    // the test process the child is started from.
    text.reserve(3000000 * 9 + 16);
    for (int i = 0; i < 3000000; ++i) text += "frames 0\n";
    text += "wait 0.2\n";
    writeFile(dir / "long.script", text);
    const RunResult run =
        runProgram(playerPath(), withArgs({"--replay", (dir / "long.script").string()}), unseen(120));
    EXPECT_EQ(run.status, 0) << run.err.substr(0, 2000);
    // The limit is 204,800 kB. The text alone takes about 27 MB, while three million commands kept
    // at some 90 bytes each would add about 270 MB and go over it.
    EXPECT_LT(run.peakKilobytes, 200 * 1024) << "peak resident size " << run.peakKilobytes << " kB";
    fs::remove_all(dir);
}

// Names from the configuration on the player's standard error: an escape sequence there would set the
// terminal's title and clear its screen, a NUL would cut the line. Both arrive escaped, the line whole.
TEST(PlayerLog, ControlCharactersFromTheConfigurationAreEscaped) {
    FAULTS_NEEDS(playerPath());
    const fs::path dir = scratch("log");
    json config = json::parse(readFile(fs::path(BELLADORA_SOURCE_DIR) / "config" / "game.json"));
    config["admob"]["bannerUnit"] = "\x1b]2;pwned\x07\x1b[2J";
    // The length is given because a plain C string would end at the NUL and leave just "inter". It
    // counts 5 letters, the NUL and 7 more letters.
    config["admob"]["interstitialUnit"] = std::string("inter\0stitial", 13);
    writeFile(dir / "game.json", config.dump());
    writeFile(dir / "play.script", "wait 0.3\n");
    const RunResult run = runProgram(
        playerPath(),
        withArgs({"--config", (dir / "game.json").string(), "--replay", (dir / "play.script").string()}),
        unseen());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err.find('\x1b'), std::string::npos);
    EXPECT_EQ(run.err.find('\0'), std::string::npos);
    // The doubled backslashes stand for single ones in the output: the player must print the four
    // visible characters \x1b where the name holds one escape byte.
    EXPECT_NE(run.err.find("unit=\\x1b]2;pwned\\x07\\x1b[2J"), std::string::npos) << run.err;
    // The letters after \x00 show that the line was not cut at the NUL.
    EXPECT_NE(run.err.find("unit=inter\\x00stitial"), std::string::npos) << run.err;
    fs::remove_all(dir);
}

}  // namespace
