#pragma once
// Rigidbody: makes its object (with the colliders on it and on its children
// that have no body of their own) move under forces, gravity and contacts.
// The physics world writes the body's pose to the transform after every fixed
// step; a script that sets the transform itself moves the body there.
//
// A kinematic body is moved only by its transform; it pushes dynamic bodies
// and reports contacts and trigger overlaps, but forces and gravity do not act
// on it. A body can be added, removed, switched kinematic, disabled and
// enabled at run time; its colliders then become static (or join it) at the
// next fixed step.
//
// Forces added between two fixed steps act in the next one. Units: mass in
// kg, forces in N, torques in N m, velocities in units per second, angular
// velocities in radians per second about world axes. All vectors are in world
// space unless the operation says "relative".
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace tb {

class PhysicsWorld;

namespace detail {
struct BodyRecord;
}

enum class ForceMode {
    Force,           // continuous force over the step, mass counts
    Acceleration,    // continuous acceleration over the step, mass ignored
    Impulse,         // instant impulse, mass counts
    VelocityChange,  // instant change of velocity, mass ignored
};

// Motion locked along world axes.
enum class RigidbodyConstraints : uint32_t {
    None = 0,
    FreezePositionX = 1u << 1,
    FreezePositionY = 1u << 2,
    FreezePositionZ = 1u << 3,
    FreezeRotationX = 1u << 4,
    FreezeRotationY = 1u << 5,
    FreezeRotationZ = 1u << 6,
    FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
    FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
    FreezeAll = FreezePosition | FreezeRotation,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return RigidbodyConstraints(uint32_t(a) | uint32_t(b));
}
constexpr bool HasFlag(RigidbodyConstraints set, RigidbodyConstraints flag) {
    return (uint32_t(set) & uint32_t(flag)) == uint32_t(flag);
}

class Rigidbody final : public Component {
public:
    ~Rigidbody() override;

    // ---- Settings ----
    // Above 0; 1 unless set. A bad value logs an error and changes nothing.
    float mass() const { return mass_; }
    void SetMass(float kg);
    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool on) { useGravity_ = on; }
    bool isKinematic() const { return isKinematic_; }
    void SetKinematic(bool on);
    // Linear and angular drag: 0 and 0.05 unless set; negative values count as 0.
    float drag() const { return drag_; }
    void SetDrag(float d);
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float d);
    // The fastest the body may spin, radians per second; 7 unless set.
    float maxAngularVelocity() const { return maxAngularVelocity_; }
    void SetMaxAngularVelocity(float w);
    RigidbodyConstraints constraints() const { return constraints_; }
    void SetConstraints(RigidbodyConstraints c) { constraints_ = c; }

    // ---- Motion ----
    // As of the last fixed step, or as last set. A value that is not finite
    // logs an error and changes nothing.
    Vec3 velocity() const { return velocity_; }
    void SetVelocity(Vec3 v);
    Vec3 angularVelocity() const { return angularVelocity_; }
    // Limited to maxAngularVelocity.
    void SetAngularVelocity(Vec3 w);

    // Forces act on the centre of mass; nothing happens to a kinematic body.
    void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
    void AddTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
    // The same with the vector along the object's own axes.
    void AddRelativeForce(Vec3 force, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(Vec3 torque, ForceMode mode = ForceMode::Force);

    // A body at rest for a while sleeps until something touches or moves it.
    bool IsSleeping() const { return sleeping_; }
    void WakeUp();
    void Sleep();

protected:
    void OnEnable() final;
    void OnDisable() final;

private:
    friend class PhysicsWorld;
    bool Accepts(Vec3 v, const char* what) const;

    PhysicsWorld* physics_ = nullptr;
    detail::BodyRecord* record_ = nullptr;

    float mass_ = 1.f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    float drag_ = 0.f;
    float angularDrag_ = 0.05f;
    float maxAngularVelocity_ = 7.f;
    RigidbodyConstraints constraints_ = RigidbodyConstraints::None;

    Vec3 velocity_{0.f};
    Vec3 angularVelocity_{0.f};
    bool velocitySet_ = false;         // velocity_ replaces the simulated one at the next step
    bool angularVelocitySet_ = false;  // likewise angularVelocity_
    bool sleeping_ = false;
    bool wakeRequested_ = false;
    bool sleepRequested_ = false;

    // Waiting for the next step, in world space.
    Vec3 force_{0.f};             // N
    Vec3 torque_{0.f};            // N m
    Vec3 impulse_{0.f};           // N s
    Vec3 angularImpulse_{0.f};    // N m s
    Vec3 deltaVelocity_{0.f};     // units per second
    Vec3 deltaAngularVelocity_{0.f};  // radians per second
};

}  // namespace tb
