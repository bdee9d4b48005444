#pragma once
// What the physics reports to the game: the contacts of a touching pair (given
// to OnCollisionEnter / Stay / Exit) and the closest hit of a ray cast.
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace tb {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

// One point where two colliders touch, seen from the object receiving the event.
struct ContactPoint {
    Vec3 point{0.f};       // world position, midway between the two surfaces
    Vec3 normal{0.f};      // unit; points from the other collider towards this one
    float separation = 0;  // gap between the surfaces there; negative while they overlap
    Ref<Collider> thisCollider;
    Ref<Collider> otherCollider;
};

// A touching pair as one of its two objects sees it. Both objects get their
// own copy, each naming the other side.
struct Collision {
    Ref<Collider> collider;      // the other collider
    Ref<Rigidbody> rigidbody;    // the rigid body it moves with; empty for a static collider
    Ref<GameObject> gameObject;  // the other collider's object
    // The other side's velocity minus this side's at the first contact, taken
    // before the step resolved the contact (a ball landing on a still floor
    // sees the floor come up at it).
    Vec3 relativeVelocity{0.f};
    // The push this object received from the contact during the step (N s).
    Vec3 impulse{0.f};
    // Empty in an exit: the pair no longer touches.
    std::vector<ContactPoint> contacts;

    int contactCount() const { return int(contacts.size()); }
    // The contact by index; an empty contact and an error line for a bad index.
    ContactPoint GetContact(int index) const;
    Transform* transform() const;  // the other object's transform, or nullptr when it is gone
};

// The closest collider a ray met.
struct RaycastHit {
    Ref<Collider> collider;
    Vec3 point{0.f};       // world position where the ray met the surface
    Vec3 normal{0.f};      // unit surface normal there, facing the ray's side
    float distance = 0;    // from the ray's origin to the point
    int triangleIndex = -1;  // mesh colliders: the triangle met; otherwise -1

    // The hit collider's rigid body, or nullptr.
    Rigidbody* rigidbody() const;
    // The hit collider's transform, or nullptr when nothing was hit.
    Transform* transform() const;
};

}  // namespace tb
