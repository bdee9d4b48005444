/*
 * Advances a damped spring by one step, updating velocity first so that the position moves by the
 * new value.
 */
#include "softbody/toys/jellyVertex.h"

namespace tb {

namespace {
constexpr float kRestBelow = 0.001f;
}

void jellyVertex::Shake(Vec3 target, float m, float s, float d) {
    Force = (target - Position) * s;
    velocity = (velocity + Force / m) * d;
    Position += velocity;
    if (glm::length(Force / m + velocity) < kRestBelow) Position = target;
}

}  // namespace tb
