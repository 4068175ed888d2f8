// The desktop player run as a program: command line, a scripted replay in a window, record and replay.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "hosts/sim/simulator.h"
#include "render_fixture.h"

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

// What one run of the program left behind, copied into memory once it has ended. A run that never
// started keeps the default -1 as well, so a test's check of the exit status fails for it too.
struct PlayerRun {
    int status = -1;  // exit status, -1 when it had to be stopped
    std::string out, err;
};

// Binary mode keeps the bytes as written. A file that cannot be opened gives an empty string, not
// an error, which is why the tests check that a trace is not empty before they use its last
// record.
std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Blank lines are dropped, so a newline at the end of the text adds no entry, and two traces
// compare equal even if they differ in empty lines.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
        if (!l.empty()) out.push_back(l);
    return out;
}

// A folder of its own for each test's files.
class PlayerProgram : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running at the same time apart, and the test's name
        // keeps the tests of one program apart.
        dir_ = fs::temp_directory_path() / ("belladora-player-" + std::to_string(getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override {
        std::error_code ignored;
        // A failed test keeps its folder, with the scripts, traces and pictures in it. The
        // error_code overload reports a failed removal through `ignored` instead of throwing out
        // of the teardown.
        if (!HasFailure()) fs::remove_all(dir_, ignored);
    }
    fs::path file(const std::string& name) const { return dir_ / name; }
    // The stream is a temporary that closes at the end of its statement, so the file is complete
    // before a player started with the returned path can read it.
    fs::path write(const std::string& name, const std::string& text) const {
        std::ofstream(dir_ / name) << text;
        return dir_ / name;
    }

    // Runs the player with these arguments, stopping it after `timeout`.
    // `headless`: started as on a machine without any display, with no video driver asked for.
    PlayerRun player(const std::vector<std::string>& args,
                     std::chrono::seconds timeout = std::chrono::seconds(30), bool headless = false) {
        const std::string binary = std::string(BELLADORA_BINARY_DIR) + "/belladora";
        if (!fs::exists(binary)) {
            ADD_FAILURE() << binary << " is missing: build the belladora target first";
            return {};
        }
        // Every run in a test uses the same two names and truncates them, so only the strings in
        // PlayerRun keep the output of an earlier run.
        const fs::path out = file("stdout.txt"), err = file("stderr.txt");
        pid_t pid = fork();
        if (pid == 0) {
            // Output goes to files rather than pipes: the parent does nothing but poll for the
            // exit, and a child writing into a pipe nobody reads would block once the pipe was
            // full.
            int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(o, 1);
            dup2(e, 2);
            if (headless) {
                // These have to be cleared explicitly, as the child inherits the environment of
                // whoever runs the tests, which may well have a display.
                unsetenv("SDL_VIDEODRIVER");
                unsetenv("DISPLAY");
                unsetenv("WAYLAND_DISPLAY");
            } else {
                setenv("SDL_VIDEODRIVER", "dummy", 1);
            }
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            std::vector<char*> argv;
            // By convention the first argument is the program itself, and execv needs the null
            // pointer at the end. The vector only borrows the strings, which stay alive in
            // `binary` and `args` until the process image is replaced.
            argv.push_back(const_cast<char*>(binary.c_str()));
            for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(binary.c_str(), argv.data());
            // Reached only if execv failed. _exit leaves without running the exit handlers or
            // flushing the stream buffers this child copied from the test program; the parent sees
            // status 127, the shell's number for a command that cannot be run.
            _exit(127);
        }
        PlayerRun run;
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        int status = 0;
        // With WNOHANG, waitpid returns 0 as long as the child runs, so the loop can watch the
        // deadline between naps of 20 ms.
        while (waitpid(pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                kill(pid, SIGKILL);
                // This second wait blocks until the killed child is gone. It leaves no zombie, and
                // the output files can no longer change when they are read below. The status stays
                // -1.
                waitpid(pid, &status, 0);
                ADD_FAILURE() << "the player did not finish in time";
                run.out = readAll(out);
                run.err = readAll(err);
                return run;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        // A player ended by a signal, such as a crash, has no exit status and reports -1, which no
        // test expects.
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run.out = readAll(out);
        run.err = readAll(err);
        return run;
    }

    fs::path dir_;
};

TEST_F(PlayerProgram, CommandLineIsCheckedBeforeAnythingRuns) {
    const auto bad = write("bad.script", "wait 0.1\nhop 1 2\n");
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string says;
    } cases[] = {
        {{"--help"}, 0, "usage: belladora"},
        {{"--frobnicate"}, 2, "unknown option \"--frobnicate\""},
        {{"--window", "600"}, 2, "--window wants WIDTHxHEIGHT"},
        {{"--window"}, 2, "--window needs a value"},
        {{"--window", "16384x16384"}, 2, "(16 to 4096)"},  // every frame would be drawn at that size
        {{"--renderer", "crayon"}, 2, "--renderer crayon: not one of this SDL's renderers (auto, "},
        {{"--renderer"}, 2, "--renderer needs a value"},
        {{"--replay", bad.string()}, 2, "line 2"},
        {{"--replay", file("absent.script").string()}, 2, "cannot open the script"},
        {{"--replay", dir_.string()}, 2, "cannot read the script " + dir_.string() + ": a folder"},
        {{"--config", file("absent.json").string()}, 2, "absent.json"},
        {{"--record", (dir_ / "no" / "such" / "folder" / "r.script").string()},
         2,
         "cannot write the recording"},
    };
    for (const auto& c : cases) {
        PlayerRun r = player(c.args);
        SCOPED_TRACE(c.args[0]);
        EXPECT_EQ(r.status, c.status) << r.err;
        // Both streams are searched together, so a case does not say which of the two its text
        // belongs on.
        EXPECT_NE((r.out + r.err).find(c.says), std::string::npos) << r.out << r.err;
    }
}

TEST_F(PlayerProgram, EveryOutputThatCannotBeWrittenIsReportedWithExitOne) {
    // Opening /dev/full succeeds and each write to it fails as on a full disk, so these cases
    // reach the errors of writing, not those of opening.
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    const auto plain = write("plain.script", "wait 0.2\n");
    // The wait of 5 s after the screenshot is there to be skipped: a player that carried on after
    // the failed picture would break the limit of 4 s below.
    const auto shot = write("shot.script", "wait 0.2\nscreenshot /dev/full\nwait 5\n");
    struct Case {
        std::vector<std::string> args;
        std::string says;
    } cases[] = {
        {{"--replay", plain.string(), "--trace", "/dev/full"}, "cannot write the trace /dev/full"},
        {{"--replay", plain.string(), "--record", "/dev/full"}, "cannot write the recording /dev/full"},
        {{"--replay", shot.string()}, "line 2: screenshot /dev/full: cannot write screenshot /dev/full"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"--mute", "--window", "288x384"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto started = std::chrono::steady_clock::now();
        PlayerRun r = player(args);
        SCOPED_TRACE(c.says);
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(4))
            << "it stopped at the failure";
    }
}

TEST_F(PlayerProgram, ReplayScriptsAreReadBoundedAndPlayedWithoutExpandingThemFirst) {
    // A device is refused at once, not read for ever.
    PlayerRun zero = player({"--mute", "--replay", "/dev/zero"}, std::chrono::seconds(10));
    // Status 2 is also what bad options give: the script is turned down before the game starts.
    EXPECT_EQ(zero.status, 2) << zero.err;
    EXPECT_NE(zero.err.find("cannot read the script /dev/zero: not a regular file"), std::string::npos)
        << zero.err;

    // Twenty drags of a million steps each, accepted by the checker: played step by step, they hold
    // no queue of forty million steps (the player used to abort on that).
    std::string drags;
    // A line is 29 bytes, so 580 bytes of script stand for 20 million steps. Memory use can only
    // grow large through expanding the commands, not through reading the file.
    for (int i = 0; i < 20; ++i) drags += "drag 100 100 200 200 1000000\n";
    const auto script = write("drags.script", drags);
    const std::string binary = std::string(BELLADORA_BINARY_DIR) + "/belladora";
    // player() does not fit here: it reports a run that has to be stopped as a failure, while this
    // one is meant to be still running, and its memory must be looked at while it lives.
    pid_t pid = fork();
    if (pid == 0) {
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        execl(binary.c_str(), binary.c_str(), "--mute", "--window", "288x384", "--replay", script.c_str(),
              nullptr);
        _exit(127);
    }
    std::this_thread::sleep_for(std::chrono::seconds(3));
    long peakKb = -1;
    {
        // Linux keeps the peak resident memory in the VmHWM line, in kB. It has to be read before
        // the kill, since a dead process no longer has that line. The six characters of the label
        // are cut off, and stol skips the blanks before the number and stops at the unit. Without
        // the line, peakKb stays -1 and the check below fails.
        std::ifstream status("/proc/" + std::to_string(pid) + "/status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind("VmHWM:", 0) == 0) peakKb = std::stol(line.substr(6));
    }
    int st = 0;
    // Asked before the kill, because afterwards the child would be gone in any case. A return of 0
    // means it was still running.
    const bool running = waitpid(pid, &st, WNOHANG) == 0;
    kill(pid, SIGKILL);
    waitpid(pid, &st, 0);
    EXPECT_TRUE(running) << "the replay should still be dragging";
    // The checks come after the kill and the wait, so a failing one cannot leave a player running
    // behind the test.
    ASSERT_GT(peakKb, 0);
    EXPECT_LT(peakKb, 400 * 1024) << "peak memory " << peakKb << " kB";
}

TEST_F(PlayerProgram, AWindowLargerThanTheDisplayIsMadeTheLargestThreeByFourThatFits) {
    const auto script = write("shot.script", "wait 0.1\nscreenshot " + file("big.png").string() + "\n");
    PlayerRun r = player({"--mute", "--window", "2000x3000", "--replay", script.string()});
    // The height decides the size: 768 high at three by four is 768 * 3 / 4 = 576 wide, well
    // within 1024. The shape asked for, two by three, is not kept.
    ASSERT_EQ(r.status, 0) << r.err;
    // The dummy display of the tests is 1024 x 768.
    EXPECT_NE(r.err.find("--window 2000x3000 does not fit the display's 1024x768; opening 576x768"),
              std::string::npos)
        << r.err;
    // The picture's size shows what was really opened, where the message only shows what was
    // announced.
    render_test::Picture big(file("big.png").string());
    ASSERT_TRUE(big.ok());
    EXPECT_EQ(big.width(), 576);
    EXPECT_EQ(big.height(), 768);
}

TEST_F(PlayerProgram, WithoutADisplayItSaysSoInsteadOfWaitingUnseen) {
    // No script is given, so nothing would end a player that did start; the 20 s limit turns such
    // a wait into a failure.
    PlayerRun r = player({"--mute"}, std::chrono::seconds(20), true);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("no display"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("belladora-sim"), std::string::npos) << r.err;
}

// Each line is a JSON document of its own, and the order is kept, so back() is the last thing the
// game recorded. A malformed line throws, which fails the test.
std::vector<json> parseTrace(const std::string& text) {
    std::vector<json> out;
    for (auto& l : lines(text)) out.push_back(json::parse(l));
    return out;
}

TEST_F(PlayerProgram, ReplayPlaysTheGameInAWindowAndQuits) {
    // The play button is in place after 1.7 s; the interstitial has loaded by then.
    const auto script = write("taps.script",
                              "wait 1.8\n"
                              "tap 382.0029 209.4969\n"
                              "wait 0.3\n"
                              "screenshot " +
                                  file("ad.png").string() +
                                  "\n"
                                  "wait 3.2\n"
                                  "screenshot " +
                                  file("level.png").string() +
                                  "\n"
                                  "dump\n");
    PlayerRun r = player({"--mute", "--window", "288x384", "--replay", script.string(), "--trace",
                          file("trace.jsonl").string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("belladora: first frame drawn after"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("D/main: JNI_OnLoad"), std::string::npos) << r.err;

    auto trace = parseTrace(readAll(file("trace.jsonl")));
    ASSERT_FALSE(trace.empty());
    // -1 stands for "not seen". The frames are kept so that the time between the two events can be
    // checked exactly.
    int64_t shownAt = -1, closedAt = -1;
    bool levelRunning = false;
    for (auto& rec : trace) {
        if (rec["kind"] == "running" && rec["class"] == "Level_Screen") levelRunning = true;
        // value() gives an empty string for an ad record without an event, so such a record is
        // passed over instead of throwing.
        if (rec["kind"] == "ad" && rec.value("event", "") == "shown") shownAt = rec["f"];
        if (rec["kind"] == "ad" && rec.value("event", "") == "closed") closedAt = rec["f"];
    }
    EXPECT_TRUE(levelRunning);
    ASSERT_GE(shownAt, 0) << "the tap on the play button showed no interstitial";
    // The game runs at 60 frames a second, so 3 s are 180 frames.
    EXPECT_EQ(closedAt - shownAt, 180) << "a shown interstitial closes by itself after 3 s";
    EXPECT_EQ(trace.back()["kind"], "dump");
    EXPECT_EQ(trace.back()["screen"], "Level_Screen");
    // The script's frames added up: wait 1.8 is 108, the tap 2, wait 0.3 is 18 and wait 3.2 is
    // 192, 320 in all. Screenshots add none, so the ad is pictured at frame 128 and the level at
    // 320.
    EXPECT_EQ(trace.back()["f"], 108 + 2 + 18 + 192);

    // Window pictures: the interstitial covers the window, then the stage selection screen shows.
    render_test::Picture ad(file("ad.png").string()), level(file("level.png").string());
    ASSERT_TRUE(ad.ok());
    ASSERT_TRUE(level.ok());
    EXPECT_EQ(ad.width(), 288);
    EXPECT_EQ(ad.height(), 384);
    EXPECT_TRUE(render_test::near(ad.at(10, 380), render_test::Rgba{20, 24, 40}, 12));
    // The banner stand-in: a 320 x 50 strip of a 360 x 640 phone at the top centre (256 x 30 here).
    const render_test::Rgba kBanner{250, 250, 245};
    // The strip is 320 / 360 * 288 = 256 wide and 50 / 640 * 384 = 30 high, so centred it covers x
    // from 16 to 272 and y from 0 to 30. The first two points lie inside; the other two lie just
    // left of it and just below it.
    EXPECT_TRUE(render_test::near(level.at(144, 4), kBanner, 0));
    EXPECT_TRUE(render_test::near(level.at(20, 26), kBanner, 0));
    EXPECT_FALSE(render_test::near(level.at(8, 4), kBanner, 0));
    EXPECT_FALSE(render_test::near(level.at(144, 34), kBanner, 0));
    // Sampling starts at y = 40, below the banner, which would otherwise count as lit by itself.
    // Sums of up to 60 over the three channels count as dark.
    int lit = 0;
    for (int y = 40; y < level.height(); y += 4)
        for (int x = 0; x < level.width(); x += 4) {
            auto c = level.at(x, y);
            if (c.r + c.g + c.b > 60) ++lit;
        }
    EXPECT_GT(lit, 0) << "the stage selection screen should be drawn";
}

TEST_F(PlayerProgram, OutlinesDrawEveryNodeBox) {
    const auto script = write("look.script", "wait 0.1\nscreenshot " + file("plain.png").string() + "\n");
    PlayerRun plain = player({"--mute", "--window", "288x384", "--replay", script.string()});
    ASSERT_EQ(plain.status, 0) << plain.err;
    // Both runs play the same script and so write the same plain.png; the first picture is moved
    // aside before the second run replaces it.
    std::filesystem::rename(file("plain.png"), file("plain-kept.png"));
    PlayerRun outlined = player({"--mute", "--window", "288x384", "--outlines", "--replay", script.string()});
    ASSERT_EQ(outlined.status, 0) << outlined.err;
    auto outlinePixels = [](const render_test::Picture& p) {
        int n = 0;
        for (int y = 0; y < p.height(); ++y)
            for (int x = 0; x < p.width(); ++x)
                if (render_test::near(p.at(x, y), render_test::Rgba{0, 255, 80}, 0)) ++n;
        return n;
    };
    render_test::Picture before(file("plain-kept.png").string()), after(file("plain.png").string());
    ASSERT_TRUE(before.ok() && after.ok());
    // The plain picture must hold none of this exact colour, or finding it in the other would
    // prove nothing about the outlines.
    EXPECT_EQ(outlinePixels(before), 0);
    EXPECT_GT(outlinePixels(after), 0);
    // The background's box, as the simulator sees it after the same six frames, has its left edge drawn.
    sim::Simulator s;
    s.frames(6);
    engine::Node* bg = s.node("backgroundSprite");
    ASSERT_NE(bg, nullptr);
    const engine::Rect box = bg->boundingBox();
    // From view points (480 x 320, y up) to picture pixels (288 x 384, y down): x is scaled by
    // 0.6, y is flipped and scaled by 1.2. The point is halfway up the left edge; a box centred at
    // view height 160 gives (320 - 160) * 1.2 = 192.
    const int x = int(box.minX() * 288.0f / 480.0f),
              y = int((320.0f - box.origin.y - box.size.height / 2) * 384.0f / 320.0f);
    bool edge = false;
    // One pixel of slack each way allows for rounding in the drawing and in the conversion to int.
    // The left edge can lie at the picture's border, so columns outside it are skipped before at()
    // is called.
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            if (x + dx >= 0 && x + dx < 288 &&
                render_test::near(after.at(x + dx, y + dy), render_test::Rgba{0, 255, 80}, 0))
                edge = true;
    EXPECT_TRUE(edge) << "no outline at " << x << ", " << y;
}

// The simulator's trace of a script, as lines.
std::vector<std::string> simulate(const std::string& scriptText) {
    std::vector<sim::ScriptCommand> script;
    std::string error;
    EXPECT_TRUE(sim::parseScript(scriptText, script, error)) << error;
    sim::Simulator s;
    EXPECT_EQ(s.run(script, error), 0) << error;
    return s.traceLines();
}

TEST_F(PlayerProgram, RecordingOfAReplayRunsTheSameInTheSimulator) {
    const std::string played =
        "wait 0.3\n"
        "tap 100 100\n"
        "wait 0.25\n"
        "drag 100 900 600 880 5\n"
        "set BRIDGE_HAIR 3\n"
        "key menu\n"
        "wait 0.4\n"
        "background\n"
        "wait 0.5\n"
        "foreground\n"
        "down 700 50\n"
        "move 710.5 60.25\n"
        "wait 0.1\n"
        "up 720 70\n"
        "wait 1.5\n"
        "key back\n";
    const auto script = write("played.script", played);
    PlayerRun r = player({"--mute", "--window", "288x384", "--replay", script.string(), "--record",
                          file("recorded.script").string(), "--trace", file("trace.jsonl").string()});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string recorded = readAll(file("recorded.script"));
    // The touch must come back with its fractions and with the wait between move and up, not
    // merged into a tap or a drag.
    EXPECT_NE(recorded.find("down 700 50\nmove 710.5 60.25\nwait 0.1\nup 720 70\n"), std::string::npos)
        << recorded;

    const auto playerTrace = lines(readAll(file("trace.jsonl")));
    const auto fromRecording = simulate(recorded);
    const auto fromScript = simulate(played);
    ASSERT_FALSE(playerTrace.empty());
    // The two comparisons together tie all three traces: player to recording, and recording to the
    // original script. They are exact, line by line, so a single event landing a frame off fails.
    EXPECT_EQ(playerTrace, fromRecording);
    EXPECT_EQ(fromRecording, fromScript);
    // The menu key armed the exit rule, so the back key 2.5 s later ended the game.
    EXPECT_EQ(json::parse(playerTrace.back())["kind"], "exit");
}

TEST_F(PlayerProgram, BackTwiceEndsTheGameAndThePlayer) {
    const auto script = write("exit.script", "wait 0.5\nkey back\nwait 0.5\nkey back\nwait 10\n");
    const auto started = std::chrono::steady_clock::now();
    PlayerRun r = player({"--mute", "--window", "288x384", "--replay", script.string(), "--trace",
                          file("trace.jsonl").string()});
    EXPECT_EQ(r.status, 0) << r.err;
    // The limit is below the script's last wait of 10 s, so it holds only if the exit cuts the
    // replay short.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(8))
        << "the wait after the exit ran";
    auto trace = parseTrace(readAll(file("trace.jsonl")));
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace.back()["kind"], "exit");
    // Two waits of 0.5 s are 30 frames each, and the keys take none, so the second back key ends
    // the game at frame 60.
    EXPECT_EQ(trace.back()["f"], 60);
}

}  // namespace
