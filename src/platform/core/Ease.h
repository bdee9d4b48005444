#pragma once
// Easing curves: the Penner family, each In, Out and InOut, plus Linear.
// A curve maps the fraction of a tween's time that has passed (0 to 1) onto
// the fraction of the way it has gone; Back and Elastic overshoot in between.
#include <string_view>

namespace tb {

// The order is Linear, then each family with its In, Out and InOut curves;
// the curve table in Ease.cpp is laid out the same way.
enum class Ease : unsigned char {
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InBack, OutBack, InOutBack,        // overshoot 1.70158
    InElastic, OutElastic, InOutElastic,
    InBounce, OutBounce, InOutBounce,
};
inline constexpr int kEaseCount = int(Ease::InOutBounce) + 1;

// The curve's value at fraction t. Every curve gives exactly 0 at t = 0 and
// exactly 1 at t = 1; t outside [0, 1] is held at the nearer end. An unknown
// curve logs an error and answers as Linear.
float Evaluate(Ease ease, float t);

// The curve's name as written in code ("OutQuad"); "Unknown" for a bad value.
std::string_view EaseName(Ease ease);

}  // namespace tb
