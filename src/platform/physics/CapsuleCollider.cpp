/*
 * Models a capsule as a core segment along one local axis, thickened by a radius. Ray tests
 * rebuild that scaled shape, reject origins inside it, then keep the nearest hit among the
 * cylinder side and the two end balls.
 */
#include "platform/physics/CapsuleCollider.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/Log.h"

namespace tb {

void CapsuleCollider::SetDirection(int axis) {
    if (axis < 0 || axis > 2) {
        Log::Error("CapsuleCollider direction must be 0 (x), 1 (y) or 2 (z), not " + std::to_string(axis));
        return;
    }
    direction_ = axis;
}

detail::ColliderShape CapsuleCollider::Shape(Vec3 scale) const {
    detail::ColliderShape s;
    s.kind = detail::ColliderShape::Kind::Capsule;
    s.direction = direction_;
    Vec3 a = glm::abs(scale);
    int u = (direction_ + 1) % 3, v = (direction_ + 2) % 3;
    s.radius = std::abs(radius_) * std::max(a[u], a[v]);
    // Height includes both caps, so it cannot drop below the diameter. Radius 0.5 and height 2
    // along y under scale (1, 3, 2) give radius 1 and height 6.
    s.height = std::max(std::abs(height_) * a[direction_], 2.f * s.radius);
    return s;
}

namespace {

// First meeting of a ray (origin outside) with a ball at `centre`.
bool RayBall(Vec3 origin, Vec3 dir, Vec3 centre, float r, float& t) {
    Vec3 o = origin - centre;
    float b = glm::dot(o, dir);
    float c = glm::dot(o, o) - r * r;
    // With the origin outside, a non-negative b means the ball is not ahead. The quadratic omits
    // the squared length of dir, so dir must be unit length.
    if (b >= 0.f) return false;
    float disc = b * b - c;
    if (disc < 0.f) return false;
    t = -b - std::sqrt(disc);
    return t >= 0.f;
}

}  // namespace

bool CapsuleCollider::RaycastLocal(Vec3 origin, Vec3 dir, float maxDistance, Vec3 scale, float& distance,
                                   Vec3& normal, int&) const {
    detail::ColliderShape s = Shape(scale);
    float r = s.radius;
    if (!(r > 0.f)) return false;
    Vec3 axis(0.f);
    axis[s.direction] = 1.f;
    float half = s.height * 0.5f - r;  // half the length of the core segment

    // A ray that starts inside does not meet it.
    float y0 = std::clamp(glm::dot(origin, axis), -half, half);
    Vec3 toCore = origin - axis * y0;
    if (glm::dot(toCore, toCore) <= r * r) return false;

    float best = std::numeric_limits<float>::infinity();
    Vec3 bestNormal(0.f);
    // The side of the cylinder between the two caps.
    Vec3 o = origin - axis * glm::dot(origin, axis);
    Vec3 d = dir - axis * glm::dot(dir, axis);
    float A = glm::dot(d, d);
    // A ray almost parallel to the axis would divide by nearly zero here; it is left to the caps.
    if (A > 1e-12f) {
        float B = glm::dot(o, d);
        float C = glm::dot(o, o) - r * r;
        float disc = B * B - A * C;
        if (disc >= 0.f) {
            float t = (-B - std::sqrt(disc)) / A;
            Vec3 p = origin + dir * t;
            float y = glm::dot(p, axis);
            // The quadratic describes an endless cylinder, so hits beyond the core segment are
            // dropped and left to the caps.
            if (t >= 0.f && std::abs(y) <= half) {
                best = t;
                bestNormal = (p - axis * y) / r;
            }
        }
    }
    // The two caps.
    for (float side : {-1.f, 1.f}) {
        Vec3 centre = axis * (side * half);
        float t;
        if (RayBall(origin, dir, centre, r, t) && t < best) {
            best = t;
            bestNormal = (origin + dir * t - centre) / r;
        }
    }
    if (!(best <= maxDistance)) return false;
    distance = best;
    normal = glm::normalize(bestNormal);
    return true;
}

}  // namespace tb
