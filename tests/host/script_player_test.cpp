// The script player expands taps, drags and waits as they play: the same steps as the simulator ever
// took, in constant memory however long a drag or a wait is.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/host.h"
#include "host/json_line.h"
#include "hosts/sim/simulator.h"

namespace {

using Kind = host::ScriptCommand::Kind;
using Step = host::ScriptPlayer::Step;

std::vector<host::ScriptCommand> parsed(const std::string& text) {
    std::vector<host::ScriptCommand> out;
    std::string error;
    EXPECT_TRUE(host::parseScript(text, out, error)) << error;
    return out;
}

// The steps as text: "F" a frame, "d x y" / "m x y" / "u x y" a touch, the command name otherwise;
// "|" after the last step of a script line.
std::string steps(host::ScriptPlayer& p) {
    std::string s;
    for (Step st = p.next(); st.kind != Step::Kind::End; st = p.next()) {
        if (st.kind == Step::Kind::Frame) {
            s += "F";
        } else {
            const host::ScriptCommand& c = *st.command;
            switch (c.kind) {
                case Kind::Down:
                    s += "d";
                    break;
                case Kind::Move:
                    s += "m";
                    break;
                case Kind::Up:
                    s += "u";
                    break;
                default:
                    s += c.text.empty() ? "c" : c.text;
                    break;
            }
            if (c.kind == Kind::Down || c.kind == Kind::Move || c.kind == Kind::Up)
                s += host::formatNumber(c.num[0]) + "," + host::formatNumber(c.num[1]);
        }
        if (st.endsLine) s += "|";
        s += " ";
    }
    return s;
}

TEST(ScriptPlayer, ExpandsEachLineIntoTheSimulatorsSteps) {
    struct Case {
        const char* script;
        const char* steps;
    } cases[] = {
        {"wait 0.05\n", "F F F| "},
        {"frames 0\nwait 0\nkey back\n", "back| "},
        {"tap 10 20\n", "d10,20 F u10,20 F| "},
        {"drag 0 0 30 60 3\n", "d0,0 m10,20 F m20,40 F m30,60 F u30,60 F| "},
        {"down 1 2\nmove 3 4\nup 5 6\n", "d1,2| m3,4| u5,6| "},
        {"set MUSIC 0\ndump\nbackground\nforeground\n", "MUSIC| c| c| c| "},
    };
    for (const Case& c : cases) {
        host::ScriptPlayer p(parsed(c.script));
        EXPECT_EQ(steps(p), c.steps) << c.script;
        EXPECT_TRUE(p.finished());
        EXPECT_EQ(p.next().kind, Step::Kind::End) << "the end stays the end";
        // Read from the text line by line as it plays (the player's replay), with comments and blank
        // lines between: the very same steps.
        const auto read = host::ScriptPlayer::fromText("# first\n\n" + std::string(c.script) + "   \n# last");
        EXPECT_EQ(steps(*read), c.steps) << c.script;
        EXPECT_TRUE(read->finished());
        EXPECT_EQ(read->next().kind, Step::Kind::End);
    }
}

TEST(ScriptPlayer, ReadingATextKeepsTheLineNumbersOfItsCommands) {
    const auto p = host::ScriptPlayer::fromText("wait 0\n# note\nkey back\n\nscreenshot a.png\n");
    std::vector<int> lines;
    for (Step st = p->next(); st.kind != Step::Kind::End; st = p->next())
        if (st.kind == Step::Kind::Command) lines.push_back(st.command->line);
    EXPECT_EQ(lines, (std::vector<int>{3, 5}));
}

TEST(ScriptPlayer, TwentyMillionStepDragsPlayInConstantMemory) {
    // Twenty drags of a million steps each: 580 bytes of script, forty million steps.
    std::string text;
    for (int i = 0; i < 20; ++i) text += "drag 100 100 200 200 1000000\n";
    host::ScriptPlayer p(parsed(text));
    uint64_t frames = 0, moves = 0, downs = 0, ups = 0;
    double lastX = 0;
    for (Step s = p.next(); s.kind != Step::Kind::End; s = p.next()) {
        if (s.kind == Step::Kind::Frame) {
            ++frames;
            continue;
        }
        if (s.command->kind == Kind::Move) {
            ++moves;
            lastX = s.command->num[0];
        }
        downs += s.command->kind == Kind::Down;
        ups += s.command->kind == Kind::Up;
    }
    EXPECT_EQ(downs, 20u);
    EXPECT_EQ(ups, 20u);
    EXPECT_EQ(moves, 20'000'000u);
    EXPECT_EQ(frames, 20'000'020u);
    EXPECT_EQ(lastX, 200.0) << "the last move of a drag is its end point exactly";
}

TEST(ScriptPlayer, PlayedFrameByFrameTheTraceIsTheSimulators) {
    const std::string text =
        "wait 2\ntap 382.0029 209.4969\nwait 0.5\ndrag 100 900 600 880 5\nset BRIDGE_HAIR 3\nkey menu\n"
        "background\nwait 0.2\nforeground\ndump\nwait 0.3\n";
    const auto script = parsed(text);
    sim::Simulator whole;
    std::string error;
    ASSERT_EQ(whole.run(script, error), 0) << error;
    const std::vector<std::string> expected = whole.traceLines();

    // A host that takes one frame per callback of its platform's loop.
    struct Lines : host::TraceSink {
        std::vector<std::string> lines;
        void record(const engine::Record& r, uint64_t frame) override {
            lines.push_back(host::traceLine(r, frame));
        }
        void dump(const std::string& line) override { lines.push_back(line); }
    } sink;
    {
        game::GameConfig config;
        ASSERT_TRUE(host::loadConfig("", config, error)) << error;
        host::Session session;
        session.setSink(&sink);
        host::LaunchOptions options;
        options.keepDecodedImages = true;
        session.launch(options, config);
        host::ScriptPlayer player{std::span<const host::ScriptCommand>(script)};
        int callbacks = 0;
        while (player.playFrame(session, error) == host::ScriptPlayer::Played::Frame) ++callbacks;
        EXPECT_EQ(uint64_t(callbacks), session.frameCount());
        session.setSink(nullptr);
    }
    EXPECT_EQ(sink.lines, std::vector<std::string>(expected.begin(), expected.begin() + sink.lines.size()));
    EXPECT_EQ(sink.lines.size(), expected.size());
}

}  // namespace
