#pragma once
// BoxCollider: a box of `size` around the collider's centre, along its
// object's axes.
#include "platform/physics/Collider.h"

namespace tb {

class BoxCollider final : public Collider {
public:
    // The box's full size in local units; (1, 1, 1) unless set. Negative
    // components count as their size.
    Vec3 size() const { return size_; }
    void SetSize(Vec3 s) { size_ = s; }

    detail::ColliderShape Shape(Vec3 scale) const override;

protected:
    bool RaycastLocal(Vec3 origin, Vec3 dir, float maxDistance, Vec3 scale, float& distance, Vec3& normal,
                      int& triangle) const override;

private:
    Vec3 size_{1.f};
};

}  // namespace tb
