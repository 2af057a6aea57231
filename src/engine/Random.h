#pragma once

#include <cstdint>

namespace engine {

// Seeded pseudo-random numbers (xoshiro128**). The same seed gives the same sequence on every
// machine. The static functions use one shared generator for the game (seeded by the runner's
// --seed); components that need an independent stream can own an instance.
class Random {
public:
    explicit Random(uint64_t seed = 0x5EEDBEAD) { Seed(seed); }
    void Seed(uint64_t seed);

    uint32_t NextU32();
    // Uniform in [0, 1].
    float NextValue();
    // Uniform integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
    int NextRange(int minInclusive, int maxExclusive);
    // Uniform float in [minInclusive, maxInclusive] (the bounds may be given in either order).
    float NextRange(float minInclusive, float maxInclusive);

    static Random& Shared();
    static void InitState(uint64_t seed) { Shared().Seed(seed); }
    static float Value() { return Shared().NextValue(); }
    static int Range(int minInclusive, int maxExclusive) {
        return Shared().NextRange(minInclusive, maxExclusive);
    }
    static float Range(float minInclusive, float maxInclusive) {
        return Shared().NextRange(minInclusive, maxInclusive);
    }

private:
    uint32_t _s[4];
};

} // namespace engine
