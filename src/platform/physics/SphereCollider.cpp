/*
 * Gives a ball's scaled radius for the physics shape and solves a ray's first hit on it.
 */
#include "platform/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

namespace tb {

detail::ColliderShape SphereCollider::Shape(Vec3 scale) const {
    detail::ColliderShape s;
    s.kind = detail::ColliderShape::Kind::Sphere;
    Vec3 a = glm::abs(scale);
    s.radius = std::abs(radius_) * std::max(a.x, std::max(a.y, a.z));
    return s;
}

// Solves t*t + 2bt + c = 0, which needs dir of unit length. Origin (0, 0, -5), dir (0, 0, 1) and r
// = 1 give b = -5, c = 24, disc = 1, t = 4 and normal (0, 0, -1).
bool SphereCollider::RaycastLocal(Vec3 origin, Vec3 dir, float maxDistance, Vec3 scale, float& distance,
                                  Vec3& normal, int&) const {
    float r = Shape(scale).radius;
    if (!(r > 0.f)) return false;
    float b = glm::dot(origin, dir);
    float c = glm::dot(origin, origin) - r * r;
    // Starting inside, or moving away from it.
    if (c <= 0.f || b >= 0.f) return false;
    float disc = b * b - c;
    if (disc < 0.f) return false;
    float t = -b - std::sqrt(disc);
    if (t < 0.f || t > maxDistance) return false;
    distance = t;
    normal = glm::normalize(origin + dir * t);
    return true;
}

}  // namespace tb
