// Service keys, event tokens and ad unit identifiers, read from the configuration file shipped with the game.
#pragma once

#include <string>

namespace game {

struct GameConfig {
    std::string appsFlyerDevKey;
    std::string adjustAppToken;
    std::string adjustTokenSpa;
    std::string adjustTokenMakeUp;
    std::string adjustTokenDressUp;
    std::string admobAppId;
    std::string admobBannerUnit;
    std::string admobInterstitialUnit;
    std::string admobSecondPublisherUnit;
};

// Parses the configuration text. On a missing field or a wrong type returns false and an error that
// names the source and the field; `out` is left unchanged.
bool parseGameConfig(const std::string& text, const std::string& sourceName, GameConfig& out,
                     std::string& error);
bool loadGameConfig(const std::string& path, GameConfig& out, std::string& error);
// The built-in defaults: the shipped config/game.json, compiled in.
const std::string& builtInConfigText();

// The configuration in force; set by the host before launch (the built-in defaults otherwise).
const GameConfig& gameConfig();
void setGameConfig(const GameConfig& c);

}  // namespace game
