// Fuzzes the configuration reader with arbitrary text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "game/app/game_config.h"

// Copies the input by length, so embedded zero bytes reach the parser, and ignores whether it
// accepts the text.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    game::GameConfig config;
    std::string error;
    game::parseGameConfig(std::string(reinterpret_cast<const char*>(data), size), "fuzz.json", config, error);
    return 0;
}
