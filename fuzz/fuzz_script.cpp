// Fuzzes the simulator's script checker with arbitrary text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "hosts/sim/simulator.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<sim::ScriptCommand> commands;
    std::string error;
    sim::parseScript(std::string(reinterpret_cast<const char*>(data), size), commands, error);
    return 0;
}
