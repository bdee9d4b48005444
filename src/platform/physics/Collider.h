#pragma once
// Collider: the solid (or trigger) shape of an object for contacts, trigger
// volumes, ray casts and presses. The kinds are BoxCollider, SphereCollider,
// CapsuleCollider and MeshCollider.
//
// A collider takes part while it is enabled and its object is active; the
// physics world then keeps it at its object's transform, scaled by the
// transform's lossy scale. It moves with the nearest live Rigidbody on its
// object or an ancestor ("attached"); without one it is static and follows its
// transform when a script moves it.
//
// Events (to every component of both objects): a pair of touching colliders
// reports contacts (OnCollisionEnter / Stay / Exit) or, when either is a
// trigger, overlaps (OnTriggerEnter / Stay / Exit), once per fixed step while
// it lasts, provided at least one of the two is attached to a rigid body
// (kinematic ones count). Two static colliders never report each other, and
// colliders of one rigid body never meet each other. When a collider stops
// taking part (disabled, its object deactivated or destroyed), its ongoing
// pairs end: the exits are delivered at the next fixed step to the sides that
// are still active, except that nobody is told about a collider that has been
// destroyed by then.
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Geometry.h"
#include "platform/core/Math.h"
#include "platform/physics/Collision.h"

namespace tb {

class PhysicsWorld;
class Rigidbody;

namespace detail {
class CollisionMesh;
struct ColliderRecord;

// A collider's shape at a given scale: what the physics world builds its
// Bullet shape from, and compares to notice a change of size or scale.
struct ColliderShape {
    enum class Kind { None, Box, Sphere, Capsule, Mesh };
    Kind kind = Kind::None;
    Vec3 halfExtents{0.f};  // box
    float radius = 0;       // sphere and capsule
    float height = 0;       // capsule, end caps included
    int direction = 1;      // capsule axis: 0 x, 1 y, 2 z
    Vec3 scale{1.f};        // mesh: the lossy scale applied to its vertices
    const CollisionMesh* mesh = nullptr;
    bool convex = false;    // mesh: use its convex hull
    bool operator==(const ColliderShape&) const = default;
};

// Where a collider is: its centre in world space and its object's world
// rotation and lossy scale.
struct ColliderPose {
    Vec3 position{0.f};
    Quat rotation{1.f, 0.f, 0.f, 0.f};
    Vec3 scale{1.f};
};
}  // namespace detail

class Collider : public Component {
public:
    ~Collider() override;

    // A trigger reports overlaps instead of contacts and is never pushed or
    // pushes anything; ray casts pass through it unless asked not to.
    bool isTrigger() const { return isTrigger_; }
    void SetTrigger(bool on) { isTrigger_ = on; }
    // The shape's centre in the object's local space.
    Vec3 center() const { return center_; }
    void SetCenter(Vec3 c) { center_ = c; }

    // The live rigid body this collider moves with (on its object or the
    // nearest ancestor that has one), or nullptr for a static collider.
    Rigidbody* attachedRigidbody() const;

    // Casts a ray against this collider alone, at its transform now, whether
    // or not it takes part in the physics.
    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const;

    // ---- Used by the physics world ----
    detail::ColliderPose Pose() const;
    // The shape at the given lossy scale; Kind::None when it has nothing to
    // collide with (an empty mesh).
    virtual detail::ColliderShape Shape(Vec3 scale) const = 0;
    // The mesh a mesh collider keeps alive; nullptr for the other kinds.
    virtual std::shared_ptr<const detail::CollisionMesh> sharedCollisionMesh() const { return nullptr; }

protected:
    void OnEnable() final;
    void OnDisable() final;
    // The ray in the collider's frame: origin at its centre, axes those of its
    // object, unscaled (so distances are world distances), `dir` of unit
    // length. Gives the distance and the normal in that frame.
    virtual bool RaycastLocal(Vec3 origin, Vec3 dir, float maxDistance, Vec3 scale, float& distance, Vec3& normal,
                              int& triangle) const = 0;

private:
    friend class PhysicsWorld;
    PhysicsWorld* physics_ = nullptr;        // the world this collider is registered with
    detail::ColliderRecord* record_ = nullptr;  // its state there
    Vec3 center_{0.f};
    bool isTrigger_ = false;
};

}  // namespace tb
