#pragma once
// The primary pointer as the soft-body lab's toys see it: where its ray from
// the main camera meets an object's collider.
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/physics/Collision.h"

namespace tb::LabPointer {

// Whether the primary pointer's ray from the main camera meets `target`'s own
// collider first; fills the hit and the ray's unit direction.
bool HitsObject(const GameObject& target, RaycastHit& hit, Vec3& rayDirection);

}  // namespace tb::LabPointer
