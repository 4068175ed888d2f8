// Reading the configuration file: every field checked before anything of it is used.
#include "game/app/game_config.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <vector>

#include "game/app/ads_and_events.h"
#include "game/app/builtin_config.h"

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

// Line and column of a byte offset, so a syntax error can be found without quoting the text: the file
// holds service keys that must not end up in messages.
std::string lineAndColumn(const std::string& text, size_t offset) {
    size_t line = 1, column = 1;
    for (size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// Walks the dotted path; on failure names the first part that is missing or of the wrong type.
std::optional<std::string> readString(const nlohmann::json& root, const std::string& path,
                                      std::string& error) {
    const nlohmann::json* at = &root;
    std::string walked;
    size_t start = 0;
    while (true) {
        const size_t dot = path.find('.', start);
        const std::string key =
            path.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        walked += (walked.empty() ? "" : ".") + key;
        if (!at->contains(key)) {
            error = "missing field \"" + walked + "\"";
            return std::nullopt;
        }
        at = &(*at)[key];
        if (dot == std::string::npos) break;
        if (!at->is_object()) {
            error = "field \"" + walked + "\" must be an object";
            return std::nullopt;
        }
        start = dot + 1;
    }
    if (!at->is_string()) {
        error = "field \"" + walked + "\" must be a string";
        return std::nullopt;
    }
    return at->get<std::string>();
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

bool configSet = false;

}  // namespace

bool parseGameConfig(const std::string& text, const std::string& sourceName, GameConfig& out,
                     std::string& error) {
    nlohmann::json root;
    try {
        root = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        error = sourceName + ": not valid JSON (" + lineAndColumn(text, e.byte > 0 ? e.byte - 1 : 0) + ")";
        return false;
    } catch (const nlohmann::json::exception&) {
        error = sourceName + ": not valid JSON";
        return false;
    }
    if (!root.is_object()) {
        error = sourceName + ": the top level must be an object";
        return false;
    }
    GameConfig parsed;
    for (const FieldSpec& spec : fieldSpecs()) {
        std::string why;
        std::optional<std::string> value = readString(root, spec.path, why);
        if (!value) {
            error = sourceName + ": " + why;
            return false;
        }
        parsed.*spec.member = std::move(*value);
    }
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

const GameConfig& gameConfig() {
    if (!configSet) {
        kBannerAdUnit = configInForce().admobBannerUnit.c_str();
        configSet = true;
    }
    return configInForce();
}

void setGameConfig(const GameConfig& c) {
    configInForce() = c;
    kBannerAdUnit = configInForce().admobBannerUnit.c_str();
    configSet = true;
}

}  // namespace game
