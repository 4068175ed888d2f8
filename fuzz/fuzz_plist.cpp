// Fuzzes the particle property-list reader with arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/particles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::ParticleConfig config;
    std::string error;
    engine::parseParticleConfig(std::string(reinterpret_cast<const char*>(data), size), config, error);
    return 0;
}
