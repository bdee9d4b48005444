#pragma once
// Random numbers for the game: one process-wide generator behind `Random`,
// seedable so a headless run with `--seed N` gives the same toys, coins and
// pitches every time. The generator and the mappings are our own (PCG32 and
// plain integer arithmetic), so a seed gives the same numbers with any
// standard library.
#include <cstdint>

#include <glm/vec3.hpp>

namespace tb {

// PCG32 (XSH-RR, 64-bit state): small, fast and well tested. Useful on its own
// where a system wants a private stream that does not disturb `Random`.
class RandomGenerator {
public:
    static constexpr std::uint64_t kDefaultSeed = 0x853c49e6748fea9bULL;
    // PCG32 runs one of 2^63 streams; the game uses this one.
    static constexpr std::uint64_t kDefaultStream = 0x5851f42d4c957f2dULL;

    explicit RandomGenerator(std::uint64_t seed = kDefaultSeed, std::uint64_t stream = kDefaultStream) {
        Seed(seed, stream);
    }

    // Restarts the sequence; the same seed (and stream) always gives the same
    // sequence.
    void Seed(std::uint64_t seed, std::uint64_t stream = kDefaultStream);
    // The next 32 raw bits.
    std::uint32_t Next();
    // A uniform integer in [0, bound); 0 when bound is 0. No modulo bias.
    std::uint32_t Below(std::uint32_t bound);

    // Integer in [min, maxExclusive); min when min >= maxExclusive.
    int Range(int min, int maxExclusive);
    // Float in [min, max], both ends included.
    float Range(float min, float max);
    // Float in [0, 1], both ends included.
    float Value();
    // A uniform point inside the unit ball (length <= 1).
    glm::vec3 InsideUnitSphere();

private:
    std::uint64_t state_ = 0;
    std::uint64_t increment_ = 0;
};

namespace Random {
// Restarts the game's generator (`--seed`), and the choices' stream below.
// Before any call both run from a fixed default seed.
void Seed(std::uint64_t seed);
// A stream for the few choices a seed must fix whatever else happens (which
// toy the cauldron makes): coins, sounds and an auction's ticks draw from
// the game's generator as often as play and the frames make them, which on
// a real clock would move such a choice. It runs the same sequence as the game's generator
// from the same seed, so a choice made before anything else has drawn is the
// one the seed has always made.
RandomGenerator& Choices();
// Integer in [min, maxExclusive): the maximum is never returned. When
// min >= maxExclusive the answer is min.
int Range(int min, int maxExclusive);
// Float in [min, max], both ends included (reversed ends are fine).
float Range(float min, float max);
// Float in [0, 1], both ends included.
float Value();
// A uniform point inside the unit sphere (length <= 1).
glm::vec3 InsideUnitSphere();

// The mapping behind the float ranges, exposed so its ends can be checked:
// 0 gives exactly 0, 0xFFFFFFFF gives exactly 1, monotonic in between.
float UnitFromBits(std::uint32_t bits);
// Maps t in [0, 1] onto [min, max] with exact ends: t = 0 gives min, t = 1
// gives max, and the result never leaves the range.
float Lerp(float min, float max, float t);
}  // namespace Random

}  // namespace tb
