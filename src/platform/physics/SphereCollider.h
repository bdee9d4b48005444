#pragma once
// SphereCollider: a ball around the collider's centre. A non-uniform scale
// scales the radius by its largest component.
#include "platform/physics/Collider.h"

namespace tb {

class SphereCollider final : public Collider {
public:
    // In local units; 0.5 unless set.
    float radius() const { return radius_; }
    void SetRadius(float r) { radius_ = r; }

    detail::ColliderShape Shape(Vec3 scale) const override;

protected:
    bool RaycastLocal(Vec3 origin, Vec3 dir, float maxDistance, Vec3 scale, float& distance, Vec3& normal,
                      int& triangle) const override;

private:
    float radius_ = 0.5f;
};

}  // namespace tb
