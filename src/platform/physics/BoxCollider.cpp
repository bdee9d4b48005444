/*
 * Describes a scaled box to the physics code and intersects rays with it by the slab method: each
 * axis narrows the interval of ray distances inside the box, and an empty interval is a miss.
 */
#include "platform/physics/BoxCollider.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tb {

detail::ColliderShape BoxCollider::Shape(Vec3 scale) const {
    detail::ColliderShape s;
    s.kind = detail::ColliderShape::Kind::Box;
    s.halfExtents = glm::abs(size_ * scale) * 0.5f;
    return s;
}

bool BoxCollider::RaycastLocal(Vec3 origin, Vec3 dir, float maxDistance, Vec3 scale, float& distance, Vec3& normal,
                               int&) const {
    Vec3 half = Shape(scale).halfExtents;
    float tNear = -std::numeric_limits<float>::infinity();
    float tFar = std::numeric_limits<float>::infinity();
    int axis = -1;
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to this pair of faces cannot be divided by dir, so it must already lie
        // between them.
        if (std::abs(dir[i]) < 1e-30f) {
            if (origin[i] < -half[i] || origin[i] > half[i]) return false;
            continue;
        }
        float a = (-half[i] - origin[i]) / dir[i];
        float b = (half[i] - origin[i]) / dir[i];
        if (a > b) std::swap(a, b);
        // With half 1, origin -3 and direction +1, entry is 2 and exit 4; the latest entry decides
        // the face hit.
        if (a > tNear) {
            tNear = a;
            axis = i;
        }
        tFar = std::min(tFar, b);
        if (tNear > tFar) return false;
    }
    // A ray that starts inside (or on) the box does not meet it.
    if (axis < 0 || tNear <= 0.f || tNear > maxDistance) return false;
    distance = tNear;
    normal = Vec3(0.f);
    normal[axis] = dir[axis] > 0 ? -1.f : 1.f;
    return true;
}

}  // namespace tb
