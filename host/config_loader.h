// The game's configuration for a host: a file named on the command line, or the built-in one.
#pragma once

#include <string>

#include "game/app/game_config.h"

namespace host {

// The configuration file at `path`, or the built-in one when it is empty. False with a message naming the
// file and the field.
bool loadConfig(const std::string& path, game::GameConfig& out, std::string& error);

}  // namespace host
