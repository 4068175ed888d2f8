// Emitter helpers shared by the particle loader, the texture loader and tests.
#pragma once

#include <cstdint>

#include "engine/sprite.h"

namespace engine {

// The blend mode for a property list's GL blend factors (1 ONE, 770 SRC_ALPHA, 771 ONE_MINUS_SRC_ALPHA).
// (770, 771) draws normally, (1, 771) is premultiplied, (770, 1) and (1, 1) add light; any other pair with
// a destination of ONE adds and the rest draws normally.
BlendMode blendModeFor(int src, int dst);

// The random stream of one effect: splitmix64, small and the same on every platform.
class ParticleRandom {
public:
    explicit ParticleRandom(uint64_t& state) : state_(state) {}
    uint64_t next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform in [-1, 1].
    float minusOneToOne() { return float(next() >> 40) * (2.0f / float(1 << 24)) - 1.0f; }

private:
    uint64_t& state_;
};

}  // namespace engine
