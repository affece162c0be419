#include "engine/core/Random.h"

namespace engine {

// splitmix64: small, fast, and the same sequence on every platform (the standard distributions are
// not), which keeps traces comparable between machines.
void Random::Seed(std::uint64_t seed) {
    m_state = seed;
}

std::uint64_t Random::Next() {
    std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    // Rejection sampling keeps every value of the span equally likely (a plain modulo would not).
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    std::uint64_t draw = Next();
    while (draw >= limit)
        draw = Next();
    std::uint64_t pick = draw % span;
    return static_cast<int>(static_cast<std::int64_t>(minInclusive) + static_cast<std::int64_t>(pick));
}

float Random::Range(float minInclusive, float maxInclusive) {
    double unit = static_cast<double>(Next() >> 11) * (1.0 / 9007199254740991.0);
    return static_cast<float>(static_cast<double>(minInclusive) +
                              unit * static_cast<double>(maxInclusive - minInclusive));
}

}  // namespace engine
