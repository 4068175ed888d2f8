// The configuration file: every field read, clear errors naming the file and the field, nothing half applied.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "game/app/game_config.h"
#include "hosts/sim/simulator.h"

namespace {

using nlohmann::json;

// Checks configuration reading at three levels: parsing text, loading a file, and launching the
// simulator with a path. Most inputs start from the built-in text, parsed here into JSON, changed
// in one place and dumped again, so a failure comes from that one change. Refused input must give
// an exact message and leave the caller's object as it was. The last test follows changed values
// into the service trace, where keys may appear only as lengths.
json shipped() { return json::parse(game::builtInConfigText()); }

// Two fields carry a marker and the rest stay empty, so a test can notice both an overwritten
// field and one that was newly filled.
game::GameConfig sentinel() {
    game::GameConfig c;
    c.appsFlyerDevKey = "untouched";
    c.admobBannerUnit = "untouched";
    return c;
}

TEST(GameConfig, BuiltInDefaultsEqualTheShippedFile) {
    game::GameConfig fromFile, builtIn;
    std::string error;
    ASSERT_TRUE(game::loadGameConfig(BELLADORA_SOURCE_DIR "/config/game.json", fromFile, error)) << error;
    ASSERT_TRUE(game::parseGameConfig(game::builtInConfigText(), "built-in", builtIn, error)) << error;
    // The literals pin actual values. Comparing the two sources alone would also pass if both
    // changed together, so an intended change of these must be made in the file, the built-in text
    // and here.
    EXPECT_EQ(fromFile.appsFlyerDevKey, "Qw3nTe7yUb2XcZ9pLm4HsK");
    EXPECT_EQ(fromFile.adjustAppToken, "k2qe8rwa5nxf");
    EXPECT_EQ(fromFile.adjustTokenSpa, "p4ch2w");
    EXPECT_EQ(fromFile.adjustTokenMakeUp, "m7ug3k");
    EXPECT_EQ(fromFile.adjustTokenDressUp, "r9fe6b");
    // Pointers to members let one loop compare the fields. The list is kept by hand: a field added
    // to GameConfig is not compared until it is named here.
    for (auto member : {&game::GameConfig::appsFlyerDevKey, &game::GameConfig::adjustAppToken,
                        &game::GameConfig::adjustTokenSpa, &game::GameConfig::adjustTokenMakeUp,
                        &game::GameConfig::adjustTokenDressUp, &game::GameConfig::admobAppId,
                        &game::GameConfig::admobBannerUnit, &game::GameConfig::admobInterstitialUnit,
                        &game::GameConfig::admobSecondPublisherUnit}) {
        EXPECT_EQ(fromFile.*member, builtIn.*member);
        // Two empty strings would satisfy the equality above, so emptiness is checked separately.
        EXPECT_FALSE((fromFile.*member).empty());
    }
}

struct BadConfig {
    const char* what;
    // A function rather than a string, so the text is built when the case runs and not while the
    // cases are being registered.
    std::function<std::string()> text;
    const char* expectedError;
};

class BadConfigTest : public ::testing::TestWithParam<BadConfig> {};

TEST_P(BadConfigTest, NamesTheSourceAndTheFieldAndAppliesNothing) {
    game::GameConfig out = sentinel();
    std::string error;
    // "my.json" is only a label here and no such file is opened; the parser puts it in front of
    // its message.
    EXPECT_FALSE(game::parseGameConfig(GetParam().text(), "my.json", out, error));
    EXPECT_EQ(error, GetParam().expectedError);
    EXPECT_EQ(out.appsFlyerDevKey, "untouched");
    EXPECT_EQ(out.admobBannerUnit, "untouched");
    // Several cases hold a valid app token beside the fault, such as the numeric dressup token. A
    // parser that stored fields as it read them would leave a value here.
    EXPECT_TRUE(out.adjustAppToken.empty());
    // Whatever went wrong, the keys in the file never show in the message.
    EXPECT_EQ(error.find("Qw3nTe7yUb2XcZ9pLm4HsK"), std::string::npos);
    EXPECT_EQ(error.find("k2qe8rwa5nxf"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadConfigTest,
    ::testing::Values(BadConfig{"missing field",
                                [] {
                                    json j = shipped();
                                    j["admob"].erase("bannerUnit");
                                    return j.dump();
                                },
                                "my.json: missing field \"admob.bannerUnit\""},
                      BadConfig{"missing section",
                                [] {
                                    json j = shipped();
                                    // With a whole section gone, the message names the section
                                    // itself and not the first field inside it.
                                    j["adjust"].erase("eventTokens");
                                    return j.dump();
                                },
                                "my.json: missing field \"adjust.eventTokens\""},
                      BadConfig{"wrong type of a value",
                                [] {
                                    json j = shipped();
                                    j["adjust"]["eventTokens"]["dressup"] = 7;
                                    return j.dump();
                                },
                                "my.json: field \"adjust.eventTokens.dressup\" must be a string"},
                      BadConfig{"wrong type of a section",
                                [] {
                                    json j = shipped();
                                    // The key stands where an object belongs, so a message that
                                    // quoted the offending value would reveal it. The check in the
                                    // test body catches that.
                                    j["appsflyer"] = "Qw3nTe7yUb2XcZ9pLm4HsK";
                                    return j.dump();
                                },
                                "my.json: field \"appsflyer\" must be an object"},
                      BadConfig{"not an object", [] { return std::string("[1, 2]"); },
                                "my.json: the top level must be an object"},
                      BadConfig{"malformed, keys before the fault",
                                [] {
                                    return std::string(
                                        "{\n  \"appsflyer\": {\"devKey\": \"Qw3nTe7yUb2XcZ9pLm4HsK\"},\n  "
                                        "\"adjust\": {\"appToken\": "
                                        "\"k2qe8rwa5nxf\" \"eventTokens\": {}}\n}\n");
                                },
                                "my.json: not valid JSON (line 3, column 53)"},
                      BadConfig{"empty", [] { return std::string(); },
                                "my.json: not valid JSON (line 1, column 1)"}),
    [](const auto& info) {
        std::string n = info.param.what;
        for (char& c : n)
            if (!isalnum(static_cast<unsigned char>(c))) c = '_';
        return n;
    });

TEST(GameConfig, AMissingFileIsNamed) {
    game::GameConfig out = sentinel();
    std::string error;
    EXPECT_FALSE(game::loadGameConfig("/nonexistent/belladora.json", out, error));
    EXPECT_EQ(error, "/nonexistent/belladora.json: cannot open the configuration file");
    EXPECT_EQ(out.appsFlyerDevKey, "untouched");
}

TEST(GameConfig, TheSimulatorRefusesABadFileBeforeLaunching) {
    // The process id keeps test processes running side by side from overwriting each other's file.
    const std::string path =
        ::testing::TempDir() + "belladora_bad_config_" + std::to_string(::getpid()) + ".json";
    {
        json j = shipped();
        // A boolean keeps the text valid JSON, so the refusal has to come from the field check and
        // not from the syntax.
        j["admob"]["interstitialUnit"] = false;
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before the simulator opens it.
        std::ofstream(path) << j.dump();
    }
    sim::SimOptions options;
    options.configPath = path;
    try {
        sim::Simulator s(options);
        FAIL() << "launched with a bad configuration";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), path + ": field \"admob.interstitialUnit\" must be a string");
    }
}

// A configuration file with other keys and identifiers is what the services then receive.
TEST(GameConfig, TheLoadedFileIsWhatTheGameUses) {
    const std::string path =
        ::testing::TempDir() + "belladora_other_config_" + std::to_string(::getpid()) + ".json";
    {
        json j = shipped();
        // Both keys contain the same marker, so one search per trace line covers them. Their
        // lengths differ, 16 and 13 characters, so the length checks below also tell the two
        // apart.
        j["appsflyer"]["devKey"] = "ZZsecretDevKeyZZ";
        j["adjust"]["appToken"] = "ZZsecretTokZZ";
        j["admob"]["bannerUnit"] = "unit-banner-x";
        j["admob"]["secondPublisherUnit"] = "unit-second-x";
        std::ofstream(path) << j.dump();
    }
    sim::SimOptions options;
    options.configPath = path;
    sim::Simulator s(options);
    s.wait(1.0);
    // The trip to the background and back comes before the trace is read, so whatever it records
    // is searched for the keys too.
    s.background();
    s.foreground();
    bool bannerUnit = false;
    for (auto& line : s.traceLines()) {
        EXPECT_EQ(line.find("ZZsecret"), std::string::npos) << line;
        json r = json::parse(line);
        if (r["kind"] == "appsflyer" && r["call"] == "devKey") {
            EXPECT_EQ(r["length"], 16);
        }
        if (r["kind"] == "adjust" && r["call"] == "config") {
            EXPECT_EQ(r["appTokenLength"], 13);
        }
        if (r["kind"] == "ad" && r["object"] == "banner#1" && r.value("call", "") == "initialize") {
            EXPECT_EQ(r["unit"], "unit-banner-x");
            bannerUnit = true;
        }
    }
    // The checks in the loop run only for records that exist. This flag makes the test fail if the
    // banner was never initialised with a unit at all.
    EXPECT_TRUE(bannerUnit);
}

}  // namespace
