#pragma once
// PhysicsWorld: the engine system that runs the physics over Bullet. Add one
// to the world (World::AddSystem); colliders and rigid bodies register with
// it when they go live, and those already live are taken in on its first turn.
//
// Every fixed step (after the step's FixedUpdates) it:
//   1. takes in what changed: colliders and bodies added, removed, switched,
//      resized or rescaled;
//   2. moves static and kinematic colliders to their transforms, and dynamic
//      bodies whose transform a script has set;
//   3. applies the forces and velocities set since the last step;
//   4. steps Bullet by exactly the fixed step, in one sub-step;
//   5. writes the dynamic bodies' poses to their transforms;
//   6. delivers the contact and trigger events (see Collider.h): first the
//      exits of pairs that ended when a collider stopped taking part, then
//      exits, enters and stays, in that order.
// Ray casts read the colliders' transforms at the moment of the call.
#include <cstdint>
#include <memory>

#include "platform/core/World.h"
#include "platform/physics/Physics.h"

namespace tb {

class Collider;
class Rigidbody;

class PhysicsWorld final : public EngineSystem {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void OnFixedStep(World& world) override;

    Vec3 gravity() const;
    void SetGravity(Vec3 g);

    // The closest hit (see Physics::Raycast).
    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = Physics::kInfinity,
                 uint32_t layerMask = LayerMask::kDefaultRaycastLayers,
                 QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);

    // ---- Diagnostics ----
    // Colliders taking part now.
    int colliderCount() const;
    // Collision objects in the Bullet world: one per static, kinematic or
    // trigger collider and one per dynamic body.
    int simulatedObjectCount() const;
    // Pairs touching or overlapping as of the last step.
    int activePairCount() const;

    // The physics world of `world`, or nullptr when it has none.
    static PhysicsWorld* Of(World& world);
    // Takes in the colliders and bodies of `world` that went live before this
    // system was added. It does this itself on its first turn and first ray
    // cast; the game's physics queries call it too.
    void Bind(World& world);

private:
    friend class Collider;
    friend class Rigidbody;
    struct Impl;
    void Register(Collider& c);
    void Unregister(Collider& c);
    void Register(Rigidbody& rb);
    void Unregister(Rigidbody& rb);

    std::unique_ptr<Impl> impl_;
};

}  // namespace tb
