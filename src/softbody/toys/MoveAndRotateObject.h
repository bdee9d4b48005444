#pragma once
// MoveAndRotateObject: keeps an object turning about a random axis while it
// loops around its start position, so the fur on it has motion to trail.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace tb {

class MoveAndRotateObject : public Component {
public:
    float speed = 180;        // turning speed, degrees per second
    Vec3 scale{1.f};          // amplitude of the path on each axis
    float angle_ = 0;         // current turning angle, degrees
    Vec3 axis_{0.f, 1.f, 0.f};  // turning axis, drawn when the object starts
    Vec3 center_{0.f};        // centre of the path: the start position

    void Start() override;
    void Update() override;

    // The path's offset from its centre at game time t (seconds).
    static Vec3 PathOffset(Vec3 scale, float t);
};

}  // namespace tb
