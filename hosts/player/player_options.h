// The desktop player's command line.
#pragma once

#include <string>
#include <vector>

namespace player {

struct PlayerOptions {
    std::string assets;      // "" = the placeholder pack the build makes
    std::string configPath;  // "" = the built-in defaults
    int windowWidth = 576;
    int windowHeight = 768;
    bool fullscreen = false;
    std::string renderer;  // "" = auto: SDL's software renderer where OpenGL itself runs on the CPU
    bool stretch = false;  // cover the whole window, the aspect not kept (default: letterboxed at 3:4)
    bool mute = false;
    std::string recordPath;    // the player's doings as a script
    std::string replayPath;    // a script played in real time; the player quits at its end
    std::string tracePath;     // every record as the simulator's trace lines
    bool outlines = false;     // start with the node outlines (F1) on
    std::string frameLogPath;  // one line per picture shown: game frame, ms since the last one, ms drawing it
    bool help = false;
};

const char* usageText();

// Reads the arguments after the program name. False with a message on a bad command line.
bool parseOptions(const std::vector<std::string>& args, PlayerOptions& out, std::string& error);

}  // namespace player
