// Reading the configuration file: every field checked before anything of it is used.
#include "game/app/game_config.h"

#include <vector>

#include "engine/asset_file.h"
#include "game/app/builtin_config.h"
#include "platform/json_config.h"

namespace game {

namespace {

struct FieldSpec {
    const char* path;  // dotted, as the error names it
    std::string GameConfig::*member;
};

const std::vector<FieldSpec>& fieldSpecs() {
    static const std::vector<FieldSpec> specs{
        {"appsflyer.devKey", &GameConfig::appsFlyerDevKey},
        {"adjust.appToken", &GameConfig::adjustAppToken},
        {"adjust.eventTokens.spa", &GameConfig::adjustTokenSpa},
        {"adjust.eventTokens.makeup", &GameConfig::adjustTokenMakeUp},
        {"adjust.eventTokens.dressup", &GameConfig::adjustTokenDressUp},
        {"admob.appId", &GameConfig::admobAppId},
        {"admob.bannerUnit", &GameConfig::admobBannerUnit},
        {"admob.interstitialUnit", &GameConfig::admobInterstitialUnit},
        {"admob.secondPublisherUnit", &GameConfig::admobSecondPublisherUnit},
    };
    return specs;
}

GameConfig& configInForce() {
    static GameConfig config = [] {
        GameConfig c;
        std::string error;
        parseGameConfig(builtInConfigText(), "built-in configuration", c, error);
        return c;
    }();
    return config;
}

}  // namespace

bool parseGameConfig(const std::string& text, const std::string& sourceName, GameConfig& out,
                     std::string& error) {
    std::vector<std::string> paths;
    for (const FieldSpec& spec : fieldSpecs()) paths.emplace_back(spec.path);
    std::vector<std::string> values;
    if (!platform::readJsonStrings(text, sourceName, paths, values, error)) return false;
    GameConfig parsed;
    for (size_t i = 0; i < values.size(); ++i) parsed.*fieldSpecs()[i].member = std::move(values[i]);
    out = std::move(parsed);
    return true;
}

bool loadGameConfig(const std::string& path, GameConfig& out, std::string& error) {
    // The configuration is a few hundred bytes; a device, a FIFO or a huge file is refused, not read.
    constexpr uintmax_t kMaxConfigBytes = 1u << 20;
    std::string text, why;
    if (!engine::readRegularFile(path, kMaxConfigBytes, text, why)) {
        error = path + (why == "missing" ? std::string(": cannot open the configuration file")
                                         : ": not a configuration file (" + why + ")");
        return false;
    }
    return parseGameConfig(text, path, out, error);
}

const std::string& builtInConfigText() {
    static const std::string text = kBuiltInConfigText;
    return text;
}

const GameConfig& gameConfig() { return configInForce(); }

// Assigned in place: whatever refers to a field of the configuration in force sees the new value.
void setGameConfig(const GameConfig& c) { configInForce() = c; }

}  // namespace game
