// Script checking: every bad line is found before anything runs, and named by its number.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "hosts/sim/simulator.h"
#include "sim_support.h"

namespace {

using Kind = sim::ScriptCommand::Kind;

// One row of the table: the script text, the number of the line at fault counting from 1, and a
// fragment the message must contain.
struct BadScript {
    const char* script;
    int line;
    const char* says;
};

class BadScripts : public testing::TestWithParam<BadScript> {};

TEST_P(BadScripts, AreRejectedWithTheirLineNumber) {
    const BadScript& c = GetParam();
    std::vector<sim::ScriptCommand> out;
    std::string error;
    EXPECT_FALSE(sim::parseScript(c.script, out, error));
    // rfind with start position 0 can match only at the very beginning, so the message has to
    // start with the line number, not merely contain it.
    EXPECT_EQ(error.rfind("line " + std::to_string(c.line) + ": ", 0), 0u) << error;
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
    // Good lines before the bad one must not be handed back either, or a caller could run half a
    // script.
    EXPECT_TRUE(out.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Table, BadScripts,
    testing::Values(
        BadScript{"wait 1\njump 3 4\n", 2, "unknown command \"jump\""},
        BadScript{"Tap 1 2\n", 1, "unknown command"},
        BadScript{"# fine\n\ntap 1\n", 3, "wrong number of arguments"},
        BadScript{"tap 1 2 3\n", 1, "wrong number of arguments"},
        BadScript{"dump now\n", 1, "wrong number of arguments"},
        BadScript{"screenshot\n", 1, "wrong number of arguments"},
        BadScript{"set BRIDGE_HAIR\n", 1, "wrong number of arguments"},
        BadScript{"wait soon\n", 1, "\"soon\" is not a number"}, BadScript{"tap 1,5 2\n", 1, "not a number"},
        BadScript{"tap 1e39 0\n", 1, "not a number"}, BadScript{"tap 0x10 2\n", 1, "not a number"},
        BadScript{"tap inf 2\n", 1, "not a number"}, BadScript{"wait nan\n", 1, "not a number"},
        BadScript{"wait -1\n", 1, "wait"}, BadScript{"frames 2.5\n", 1, "frames"},
        BadScript{"frames -3\n", 1, "frames"}, BadScript{"drag 0 0 10 10 0\n", 1, "at least 1"},
        BadScript{"drag 0 0 10 10 1.5\n", 1, "at least 1"},
        BadScript{"key home\n", 1, "unknown key \"home\""}, BadScript{"key BACK\n", 1, "unknown key"},
        BadScript{"set BRIDGE_HIAR 3\n", 1, "unknown variable \"BRIDGE_HIAR\""},
        BadScript{"set BRIDGE_HAIR 2.5\n", 1, "whole number"},
        BadScript{"set MUSIC 2147483648\n", 1, "32-bit"}, BadScript{"set MUSIC -2147483649\n", 1, "32-bit"},
        BadScript{"down 1 2\nwait 1\ndown 3 4\n", 3, "down while a touch is down"},
        BadScript{"down 1 2\ntap 3 4\n", 2, "tap while a touch is down"},
        BadScript{"down 1 2\ndrag 1 2 3 4 2\n", 2, "drag while a touch is down"},
        BadScript{"move 1 2\n", 1, "move with no touch down"},
        BadScript{"down 1 2\nup 1 2\nup 1 2\n", 3, "up with no touch down"},
        BadScript{"tap 1 2\nmove 1 2\n", 2, "move with no touch down"}));

TEST(ScriptParsing, ReadsEveryCommandWithItsArgumentsAndLine) {
    // Unusual but accepted spellings are mixed in: a carriage return before the newline, a tab and
    // several spaces between arguments, an exponent, a plus sign, and numbers that begin or end
    // with the point.
    const std::string text =
        "# a comment\n"
        "\n"
        "   \t\n"
        "  # an indented comment\n"
        "wait 0.25\r\n"
        "frames 3\n"
        "down -10.5 2000\n"
        "move\t1e2  +3\n"
        "up .5 7.\n"
        "tap 384 512\n"
        "drag 1 2 3 4 1\n"
        "key back\n"
        "key menu\n"
        "key enter\n"
        "background\n"
        "foreground\n"
        "set BRIDGE_DU_BAG -2147483648\n"
        "set MUSIC 2147483647\n"
        "dump\n"
        "screenshot out/home.png\n"
        "down 5 5\n";  // a touch may stay down at the end
    std::vector<sim::ScriptCommand> out;
    std::string error;
    ASSERT_TRUE(sim::parseScript(text, out, error)) << error;
    ASSERT_EQ(out.size(), 17u);

    EXPECT_EQ(out[0].kind, Kind::Wait);
    EXPECT_EQ(out[0].num[0], 0.25);
    EXPECT_EQ(out[0].line, 5);
    EXPECT_EQ(out[2].kind, Kind::Down);
    EXPECT_EQ(out[2].num[0], -10.5);
    EXPECT_EQ(out[2].num[1], 2000);
    EXPECT_EQ(out[3].num[0], 100);
    EXPECT_EQ(out[3].num[1], 3);
    EXPECT_EQ(out[4].num[0], 0.5);
    EXPECT_EQ(out[4].num[1], 7);
    EXPECT_EQ(out[6].kind, Kind::Drag);
    EXPECT_EQ(out[6].num[3], 4);
    // A drag's numbers are start x and y, end x and y, then the step count, here the smallest
    // allowed.
    EXPECT_EQ(out[6].num[4], 1);
    EXPECT_EQ(out[9].text, "enter");
    EXPECT_EQ(out[12].kind, Kind::Set);
    EXPECT_EQ(out[12].text, "BRIDGE_DU_BAG");
    // A double holds every 32-bit integer exactly, so the two limits can be compared with plain
    // equality.
    EXPECT_EQ(out[12].num[0], -2147483648.0);
    EXPECT_EQ(out[13].num[0], 2147483647.0);
    EXPECT_EQ(out[15].kind, Kind::Screenshot);
    EXPECT_EQ(out[15].text, "out/home.png");
    EXPECT_EQ(out[16].line, 21);
}

// Short decimals are read without strtod: each must be the very double strtod reads, on either side of
// the fifteen digits that path takes.
TEST(ScriptParsing, NumbersAreTheDoublesStrtodReads) {
    // Fifteen digits form a whole number below 2^53 (about 9.007e15), which a double holds
    // exactly, so a single division by an exact power of ten rounds once and correctly.
    // 99999.9999999999 is at that limit; 99999.99999999999 has sixteen nines, which is already
    // beyond 2^53.
    const char* words[] = {"0",
                           "-0",
                           "7.",
                           ".5",
                           "-.5",
                           "384",
                           "0.1",
                           "0.3",
                           "177.10318",
                           "-12.25",
                           "2.675",
                           "1e2",
                           "99999.9999999999",
                           "99999.99999999999",
                           "12345.6789012345",
                           "-12345.67890123456",
                           "0.00000000000001",
                           "0.000000000000001",
                           "+3.14159",
                           "1024.0009765625",
                           "0.1000000000000000055511151231257827"};
    for (const char* w : words) {
        std::vector<sim::ScriptCommand> out;
        std::string error;
        ASSERT_TRUE(sim::parseScript(std::string("down ") + w + " 0\n", out, error)) << w << ": " << error;
        const double expected = std::strtod(w[0] == '+' ? w + 1 : w, nullptr);
        // Bytes are compared because -0 == 0 is true: a sign lost from -0 would pass an ordinary
        // comparison.
        EXPECT_EQ(std::memcmp(&out[0].num[0], &expected, sizeof expected), 0) << w;
    }
}

TEST(ScriptParsing, EmptyScriptIsFine) {
    // Three leftover commands go in, so an empty list afterwards shows that parseScript clears it.
    std::vector<sim::ScriptCommand> out(3);
    std::string error;
    EXPECT_TRUE(sim::parseScript("", out, error));
    EXPECT_TRUE(out.empty());
}

TEST(CommandLine, BadScriptRunsNothingAndNamesTheLine) {
    SIMTEST_NEEDS_BINARY();
    // The first two lines are good and would leave records if commands ran as they were read.
    auto r = simtest::runBinary("", "wait 1\ntap 10 10\nkey home\ndump\n", "bad_script");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");  // not even the launch's records
    EXPECT_NE(r.err.find("line 3"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("home"), std::string::npos) << r.err;
}

TEST(CommandLine, BadOptionsExitTwo) {
    SIMTEST_NEEDS_BINARY();
    for (const char* args : {"--frobnicate", "--seed", "--seed -1", "--seed x", "--ad-load-delay -2",
                             "--ad-init-delay soon", "stray", "--monkey-out x.script"}) {
        // The script is valid, so the options alone can be the cause: an unknown one, missing,
        // malformed and negative values, a stray word, and --monkey-out without --monkey.
        auto r = simtest::runBinary(args, "dump\n", "bad_option");
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_EQ(r.out, "") << args;
        EXPECT_FALSE(r.err.empty()) << args;
    }
}

TEST(CommandLine, HelpListsEveryOption) {
    SIMTEST_NEEDS_BINARY();
    auto r = simtest::runBinary("--help", "", "help");
    EXPECT_EQ(r.status, 0);
    for (const char* opt :
         {"--assets", "--config", "--script", "--trace", "--seed", "--ad-init-delay", "--ad-load-delay",
          "--ad-fail", "--ad-init-never", "--monkey", "--monkey-out", "--help"})
        EXPECT_NE(r.out.find(opt), std::string::npos) << opt;
}

TEST(CommandLine, OtherFailuresExitOneWithAMessage) {
    SIMTEST_NEEDS_BINARY();
    auto dir = simtest::scratchDir("failures");
    auto r =
        simtest::runBinary("--trace " + (dir / "no" / "such" / "trace.jsonl").string(), "dump\n", "no_trace");
    // Status 2 stands for a script or option that is wrong as written; 1 is for files that cannot
    // be used.
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("trace"), std::string::npos) << r.err;

    // This is well-formed JSON with an empty section, so it is the content that is refused.
    simtest::writeFile(dir / "broken.json", "{\"appsflyer\": {}}");
    const auto trace = dir / "trace.jsonl";
    r = simtest::runBinary("--config " + (dir / "broken.json").string() + " --trace " + trace.string(),
                           "dump\n", "bad_config");
    EXPECT_EQ(r.status, 1);
    EXPECT_FALSE(r.err.empty());
    EXPECT_FALSE(std::filesystem::exists(trace));  // nothing ran

    r = simtest::runBinary("--script " + (dir / "missing.script").string(), "", "no_script");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("missing.script"), std::string::npos) << r.err;
}

TEST(CommandLine, ScriptFileAndTraceFileGiveTheSameBytesAsTheStandardStreams) {
    SIMTEST_NEEDS_BINARY();
    auto dir = simtest::scratchDir("files");
    const std::string script = "wait 1\ntap 384 512\nkey menu\nwait 2\ndump\n";
    simtest::writeFile(dir / "s.script", script);
    auto viaStreams = simtest::runBinary("", script, "streams");
    auto viaFiles = simtest::runBinary(
        "--script " + (dir / "s.script").string() + " --trace " + (dir / "t.jsonl").string(), "", "files");
    ASSERT_EQ(viaStreams.status, 0) << viaStreams.err;
    ASSERT_EQ(viaFiles.status, 0) << viaFiles.err;
    EXPECT_EQ(viaFiles.out, "");
    // Two separate processes must agree byte for byte, so a trace may not hold anything that
    // differs between these launches, such as a clock reading or the trace's own path.
    EXPECT_EQ(simtest::readFile(dir / "t.jsonl"), viaStreams.out);
    // Guards against two empty outputs counting as equal.
    EXPECT_FALSE(viaStreams.out.empty());
}

}  // namespace
