// belladora: the desktop player, the game in a window with mouse, keyboard and sound.
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "host/output_file.h"
#include "hosts/player/player.h"
#include "hosts/player/player_options.h"

// Parses the arguments, then hands control to the player, whose run() gives the exit status. The
// clock is read first, so the reported time to the first drawn frame includes option parsing.
int main(int argc, char** argv) {
    const auto start = player::Player::Clock::now();
    host::ignoreBrokenPipes();
    std::vector<std::string> args(argv + 1, argv + argc);
    player::PlayerOptions options;
    std::string error;
    // Bad options exit with 2 before any player exists.
    if (!player::parseOptions(args, options, error)) {
        std::fprintf(stderr, "belladora: %s\n%s", error.c_str(), player::usageText());
        return 2;
    }
    if (options.help) {
        std::fputs(player::usageText(), stdout);
        return 0;
    }
    player::Player p(options, start);
    return p.run();
}
