// Emitter helpers shared by the particle loader, the texture loader and tests.
#pragma once

#include <cstdint>

#include "engine/sprite.h"

namespace engine {

// The blend mode for a property list's GL blend factors (1 ONE, 770 SRC_ALPHA, 771 ONE_MINUS_SRC_ALPHA).
// (770, 771) draws normally, (1, 771) is premultiplied, (770, 1) and (1, 1) add light. Other pairs take
// the nearest of the three: a destination of ONE adds, a source of ONE is premultiplied, the rest is alpha.
BlendMode blendModeFor(int src, int dst);

// Restarts the numbering that seeds each effect's random stream, so a fresh launch in the same process
// draws the same particles as the first one. Safe to call at any time.
void resetParticleSeeds();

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

// The seed of the n-th effect to start under a director seed; never 0 (0 marks "not seeded yet").
uint64_t particleSeed(uint64_t directorSeed, uint64_t n);

}  // namespace engine
