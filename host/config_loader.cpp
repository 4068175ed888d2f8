// The game's configuration for a host: a file named on the command line, or the built-in one.
#include "host/config_loader.h"

namespace host {

bool loadConfig(const std::string& path, game::GameConfig& out, std::string& error) {
    const bool ok =
        path.empty() ? game::parseGameConfig(game::builtInConfigText(), "built-in configuration", out, error)
                     : game::loadGameConfig(path, out, error);
    if (!ok && error.empty()) error = "cannot load the configuration";
    return ok;
}

}  // namespace host
