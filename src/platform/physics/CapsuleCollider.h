#pragma once
// CapsuleCollider: a cylinder with half-ball ends around the collider's
// centre, along one of its object's axes. The height is the full length, ends
// included (never less than the diameter); the scale along the axis scales the
// height, the larger of the other two the radius.
#include "platform/physics/Collider.h"

namespace tb {

class CapsuleCollider final : public Collider {
public:
    // In local units; 0.5 unless set.
    float radius() const { return radius_; }
    void SetRadius(float r) { radius_ = r; }
    // In local units; 2 unless set.
    float height() const { return height_; }
    void SetHeight(float h) { height_ = h; }
    // The axis: 0 x, 1 y (unless set), 2 z. Another value logs an error and
    // changes nothing.
    int direction() const { return direction_; }
    void SetDirection(int axis);

    detail::ColliderShape Shape(Vec3 scale) const override;

protected:
    bool RaycastLocal(Vec3 origin, Vec3 dir, float maxDistance, Vec3 scale, float& distance, Vec3& normal,
                      int& triangle) const override;

private:
    float radius_ = 0.5f;
    float height_ = 2.f;
    int direction_ = 1;
};

}  // namespace tb
