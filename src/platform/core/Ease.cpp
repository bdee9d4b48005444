#include "platform/core/Ease.h"

#include <cmath>
#include <iterator>
#include <string>

#include "platform/core/Log.h"

namespace tb {
namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kBackOvershoot = 1.70158f;

// Each family is written once as its In curve; Out and InOut are built from
// it. Back and Elastic keep Penner's own InOut shapes (a larger overshoot and
// a longer period), which are not plain mirrors of their In curves.
float InLinear(float t) { return t; }
float InSine(float t) { return 1.f - std::cos(t * kPi * 0.5f); }
float InQuad(float t) { return t * t; }
float InCubic(float t) { return t * t * t; }
float InQuart(float t) { return t * t * t * t; }
float InQuint(float t) { return t * t * t * t * t; }
float InExpo(float t) { return t <= 0.f ? 0.f : std::exp2(10.f * t - 10.f); }
float InCirc(float t) { return 1.f - std::sqrt(std::fmax(0.f, 1.f - t * t)); }
float InBack(float t) { return t * t * ((kBackOvershoot + 1.f) * t - kBackOvershoot); }
float InElastic(float t) {
    if (t <= 0.f) return 0.f;
    if (t >= 1.f) return 1.f;
    constexpr float period = 0.3f;
    return -std::exp2(10.f * t - 10.f) * std::sin((t - 1.f - period / 4.f) * (2.f * kPi) / period);
}
float OutBounce(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1.f / d) return n * t * t;
    if (t < 2.f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}
float InBounce(float t) { return 1.f - OutBounce(1.f - t); }

template <float (*In)(float)>
float Out(float t) {
    return 1.f - In(1.f - t);
}
template <float (*In)(float)>
float InOut(float t) {
    return t < 0.5f ? In(2.f * t) * 0.5f : 1.f - In(2.f - 2.f * t) * 0.5f;
}

float InOutBack(float t) {
    constexpr float s = kBackOvershoot * 1.525f;
    if (t < 0.5f) {
        float u = 2.f * t;
        return u * u * ((s + 1.f) * u - s) * 0.5f;
    }
    float u = 2.f * t - 2.f;
    return (u * u * ((s + 1.f) * u + s) + 2.f) * 0.5f;
}
float InOutElastic(float t) {
    if (t <= 0.f) return 0.f;
    if (t >= 1.f) return 1.f;
    constexpr float period = 0.45f;
    float u = 2.f * t - 1.f;
    float wave = std::sin((u - period / 4.f) * (2.f * kPi) / period);
    return u < 0.f ? -0.5f * std::exp2(10.f * u) * wave : 0.5f * std::exp2(-10.f * u) * wave + 1.f;
}

using Curve = float (*)(float);
struct Family {
    Curve in, out, inOut;
};

// Indexed by family; Linear is family 0, every other family takes three
// consecutive values of Ease starting at 1 + 3 * (family - 1).
constexpr Family kCurves[] = {
    {InLinear, InLinear, InLinear},
    {InSine, Out<InSine>, InOut<InSine>},
    {InQuad, Out<InQuad>, InOut<InQuad>},
    {InCubic, Out<InCubic>, InOut<InCubic>},
    {InQuart, Out<InQuart>, InOut<InQuart>},
    {InQuint, Out<InQuint>, InOut<InQuint>},
    {InExpo, Out<InExpo>, InOut<InExpo>},
    {InCirc, Out<InCirc>, InOut<InCirc>},
    {InBack, Out<InBack>, InOutBack},
    {InElastic, Out<InElastic>, InOutElastic},
    {InBounce, OutBounce, InOut<InBounce>},
};
static_assert(std::size(kCurves) == 1 + (kEaseCount - 1) / 3, "one row per curve family");

constexpr const char* kNames[kEaseCount] = {
    "Linear",
    "InSine", "OutSine", "InOutSine",
    "InQuad", "OutQuad", "InOutQuad",
    "InCubic", "OutCubic", "InOutCubic",
    "InQuart", "OutQuart", "InOutQuart",
    "InQuint", "OutQuint", "InOutQuint",
    "InExpo", "OutExpo", "InOutExpo",
    "InCirc", "OutCirc", "InOutCirc",
    "InBack", "OutBack", "InOutBack",
    "InElastic", "OutElastic", "InOutElastic",
    "InBounce", "OutBounce", "InOutBounce",
};

bool Known(Ease e) { return unsigned(e) < unsigned(kEaseCount); }

}  // namespace

float Evaluate(Ease ease, float t) {
    // The ends are exact for every curve, so a finished tween sits exactly on
    // its end value; NaN counts as the start.
    if (!(t > 0.f)) return 0.f;
    if (t >= 1.f) return 1.f;
    if (!Known(ease)) {
        Log::Error("Ease: unknown curve " + std::to_string(int(ease)) + "; using Linear");
        return t;
    }
    if (ease == Ease::Linear) return t;
    int index = int(ease) - 1;
    const Family& family = kCurves[1 + index / 3];
    switch (index % 3) {
        case 0: return family.in(t);
        case 1: return family.out(t);
        default: return family.inOut(t);
    }
}

std::string_view EaseName(Ease ease) { return Known(ease) ? kNames[int(ease)] : "Unknown"; }

}  // namespace tb
