#include "platform/core/Random.h"

#include <algorithm>

namespace tb {
namespace {

// PCG32's multiplier.
constexpr std::uint64_t kMultiplier = 6364136223846793005ULL;

RandomGenerator& Game() {
    static RandomGenerator generator;
    return generator;
}

RandomGenerator& ChoicesGenerator() {
    static RandomGenerator generator;
    return generator;
}

}  // namespace

void RandomGenerator::Seed(std::uint64_t seed, std::uint64_t stream) {
    // The reference seeding: an odd increment from the stream, then step once
    // from zero, add the seed, step again.
    increment_ = (stream << 1u) | 1u;
    state_ = 0;
    Next();
    state_ += seed;
    Next();
}

std::uint32_t RandomGenerator::Next() {
    const std::uint64_t old = state_;
    state_ = old * kMultiplier + increment_;
    const auto xorShifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
    const auto rotation = static_cast<std::uint32_t>(old >> 59u);
    return (xorShifted >> rotation) | (xorShifted << ((32u - rotation) & 31u));
}

std::uint32_t RandomGenerator::Below(std::uint32_t bound) {
    if (bound == 0) return 0;
    // Reject the few raw values below 2^32 mod bound so every result is
    // equally likely.
    const std::uint32_t threshold = (0u - bound) % bound;
    for (;;) {
        const std::uint32_t r = Next();
        if (r >= threshold) return r % bound;
    }
}

int RandomGenerator::Range(int min, int maxExclusive) {
    if (min >= maxExclusive) return min;
    const auto span = static_cast<std::uint32_t>(std::int64_t{maxExclusive} - std::int64_t{min});
    return static_cast<int>(std::int64_t{min} + std::int64_t{Below(span)});
}

float RandomGenerator::Range(float min, float max) { return Random::Lerp(min, max, Value()); }

float RandomGenerator::Value() { return Random::UnitFromBits(Next()); }

glm::vec3 RandomGenerator::InsideUnitSphere() {
    // Rejection from the enclosing cube keeps the points uniform in the ball;
    // about half of the draws are kept.
    for (;;) {
        const glm::vec3 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        if (p.x * p.x + p.y * p.y + p.z * p.z <= 1.0f) return p;
    }
}

namespace Random {

void Seed(std::uint64_t seed) {
    Game().Seed(seed);
    ChoicesGenerator().Seed(seed);
}
RandomGenerator& Choices() { return ChoicesGenerator(); }
int Range(int min, int maxExclusive) { return Game().Range(min, maxExclusive); }
float Range(float min, float max) { return Game().Range(min, max); }
float Value() { return Game().Value(); }
glm::vec3 InsideUnitSphere() { return Game().InsideUnitSphere(); }

float UnitFromBits(std::uint32_t bits) {
    return static_cast<float>(static_cast<double>(bits) / 4294967295.0);
}

float Lerp(float min, float max, float t) {
    // Weighted sum in double: exact at both ends, unlike min + (max - min) * t.
    const double v = (1.0 - double{t}) * double{min} + double{t} * double{max};
    const float lo = std::min(min, max);
    const float hi = std::max(min, max);
    return std::clamp(static_cast<float>(v), lo, hi);
}

}  // namespace Random
}  // namespace tb
