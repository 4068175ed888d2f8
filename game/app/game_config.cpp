// Reading the configuration file: every field checked before anything of it is used.
#include "game/app/game_config.h"

#include <fstream>
#include <vector>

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
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot open the configuration file";
        return false;
    }
    // The configuration is a few hundred bytes; a device or a huge file is refused, not read into memory.
    constexpr size_t kMaxConfigBytes = 1u << 20;
    std::string text;
    char buf[4096];
    while (in.read(buf, sizeof buf) || in.gcount() > 0) {
        text.append(buf, size_t(in.gcount()));
        if (text.size() > kMaxConfigBytes) {
            error = path + ": not a configuration file (larger than 1 MiB)";
            return false;
        }
    }
    if (in.bad()) {
        error = path + ": cannot read the configuration file";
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
