// The simulator given a bad configuration, script, trace path or screenshot path: a clear message and the
// right exit status, and nothing of the game run when it could not start as asked.
#include <gtest/gtest.h>

#include <functional>

#include "faults_support.h"
#include "game/app/game_config.h"

namespace {

using namespace faults;

struct ConfigCase {
    const char* what;
    std::function<std::string()> text;  // null: no file at all
    const char* mentions;               // what the message must name besides the file
};

json shipped() { return json::parse(game::builtInConfigText()); }

const ConfigCase kConfigs[] = {
    {"missing_field",
     [] {
         json j = shipped();
         j["adjust"]["eventTokens"].erase("makeup");
         return j.dump(2);
     },
     "adjust.eventTokens.makeup"},
    {"wrong_type",
     [] {
         json j = shipped();
         j["admob"]["interstitialUnit"] = 42;
         return j.dump(2);
     },
     "admob.interstitialUnit"},
    {"section_of_wrong_type",
     [] {
         json j = shipped();
         j["adjust"] = json::array();
         return j.dump(2);
     },
     "adjust"},
    {"malformed_json", [] { return std::string("{\n  \"appsflyer\": {\"devKey\": \"abc\",}\n"); }, "line 2"},
    {"empty_file", [] { return std::string(); }, "not valid JSON"},
    {"missing_file", nullptr, "cannot open"},
};

class BadConfigFile : public ::testing::TestWithParam<ConfigCase> {};

TEST_P(BadConfigFile, ExitsOneNamingFileAndFieldBeforeAnythingRuns) {
    FAULTS_NEEDS(simPath());
    const fs::path dir = scratch("config");
    const fs::path config = dir / "game.json", trace = dir / "trace.jsonl";
    if (GetParam().text) writeFile(config, GetParam().text());
    const RunResult run = runProgram(simPath(), {"--config", config.string(), "--trace", trace.string()},
                                     withInput("wait 1\ntap 382 209\ndump\n"));
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(config.string()), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(GetParam().mentions), std::string::npos) << run.err;
    // No half configuration: the game never launched, so not one record was written anywhere.
    EXPECT_FALSE(fs::exists(trace));
    EXPECT_EQ(run.out, "");
    // The keys of the shipped file never appear in a message.
    EXPECT_EQ(run.err.find(shipped()["appsflyer"]["devKey"].get<std::string>()), std::string::npos);
    fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Cases, BadConfigFile, ::testing::ValuesIn(kConfigs),
                         [](const auto& info) { return std::string(info.param.what); });

// A whole script is checked before the game starts: no trace file, no screenshot, no record.
TEST(BadScript, ExitsTwoWithTheLineNumberAndRunsNothing) {
    FAULTS_NEEDS(simPath());
    const fs::path dir = scratch("script");
    const fs::path trace = dir / "trace.jsonl", shot = dir / "home.png";
    writeFile(dir / "bad.script", "# home, then a typo\nwait 2\nscreenshot " + shot.string() +
                                      "\ntap 382 209\nwiat 3\nkey back\n");
    const RunResult run =
        runProgram(simPath(), {"--script", (dir / "bad.script").string(), "--trace", trace.string()});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("line 5"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("wiat"), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(trace));
    EXPECT_FALSE(fs::exists(shot));
    EXPECT_EQ(run.out, "");
    fs::remove_all(dir);
}

TEST(UnwritableOutput, ATracePathInAMissingFolderExitsOneBeforeLaunch) {
    FAULTS_NEEDS(simPath());
    const RunResult run =
        runProgram(simPath(), {"--trace", "/nonexistent-dir/x.jsonl"}, withInput("wait 1\ndump\n"));
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("/nonexistent-dir/x.jsonl"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("trace"), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
}

TEST(UnwritableOutput, ATraceOnAFullDiskExitsOne) {
    FAULTS_NEEDS(simPath());
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this system";
    const RunResult run = runProgram(simPath(), {"--trace", "/dev/full"}, withInput("wait 1\ndump\n"));
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("/dev/full"), std::string::npos) << run.err;
}

// The script stops at the failed screenshot: what ran before it is in the trace, nothing after it ran.
TEST(UnwritableOutput, AScreenshotIntoAMissingFolderExitsOneAtItsLine) {
    FAULTS_NEEDS(simPath());
    const RunResult run = runProgram(
        simPath(), {}, withInput("wait 1\nscreenshot /nonexistent-dir/x.png\ntap 382 209\ndump\n"));
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("line 2"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("/nonexistent-dir/x.png"), std::string::npos) << run.err;
    const auto records = parseTrace(run.out);
    ASSERT_FALSE(records.empty());
    for (auto& r : records) {
        EXPECT_LE(r.value("f", -1), 60) << r.dump();
        EXPECT_NE(r.value("kind", ""), "dump");
        EXPECT_NE(r.value("type", ""), "down");
    }
    EXPECT_FALSE(fs::exists("/nonexistent-dir/x.png"));
}

// A disk that takes no more bytes is a failed screenshot like any other.
TEST(UnwritableOutput, AScreenshotOnAFullDiskExitsOne) {
    FAULTS_NEEDS(simPath());
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this system";
    const RunResult run = runProgram(simPath(), {}, withInput("wait 1\nscreenshot /dev/full\ndump\n"));
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("/dev/full"), std::string::npos) << run.err;
    for (auto& r : parseTrace(run.out)) EXPECT_NE(r.value("kind", ""), "dump");
}

}  // namespace
