#pragma once
// Measuring sound in tests: how strong one frequency is, and how often a wave
// crosses zero.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <vector>

namespace tb::testing_sound {

// Power of `hz` in samples[begin, begin + count) (Goertzel, Hann window).
inline double PowerAt(const std::vector<float>& samples, size_t begin, size_t count, double hz, double rate = 44100) {
    const double w = 2 * std::numbers::pi * hz / rate;
    const double coeff = 2 * std::cos(w);
    double s1 = 0, s2 = 0;
    for (size_t i = 0; i < count && begin + i < samples.size(); ++i) {
        const double window = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * double(i) / double(count));
        const double s0 = samples[begin + i] * window + coeff * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    return s1 * s1 + s2 * s2 - coeff * s1 * s2;
}

// Frequency from rising zero crossings over the whole buffer.
inline double ZeroCrossingHz(const std::vector<float>& samples, double rate = 44100) {
    int crossings = 0;
    size_t first = 0, last = 0;
    for (size_t i = 1; i < samples.size(); ++i)
        if (samples[i - 1] < 0 && samples[i] >= 0) {
            if (crossings == 0) first = i;
            last = i;
            ++crossings;
        }
    if (crossings < 2) return 0;
    return double(crossings - 1) * rate / double(last - first);
}

inline std::vector<float> ToFloat(const std::vector<int16_t>& pcm) {
    std::vector<float> out(pcm.size());
    for (size_t i = 0; i < pcm.size(); ++i) out[i] = float(pcm[i]) / 32768.0f;
    return out;
}

}  // namespace tb::testing_sound
