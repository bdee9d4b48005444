/*
 * Keeps the script's side of a body. The setters and force calls run no simulation; they leave
 * settings, velocities, summed pushes and wake or sleep requests in members for PhysicsWorld, a
 * friend of the class, to take up in its fixed step. Enabling registers the body with its world's
 * PhysicsWorld if there is one; disabling and destruction unregister it if physics_ is set.
 */
#include "platform/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsWorld.h"

namespace tb {

namespace {
bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

Rigidbody::~Rigidbody() {
    if (physics_) physics_->Unregister(*this);
}

void Rigidbody::OnEnable() {
    if (PhysicsWorld* p = PhysicsWorld::Of(gameObject().world())) p->Register(*this);
}

void Rigidbody::OnDisable() {
    if (physics_) physics_->Unregister(*this);
}

bool Rigidbody::Accepts(Vec3 v, const char* what) const {
    if (Finite(v)) return true;
    Log::Error(std::string("Rigidbody on '") + gameObject().name + "': " + what + " must be finite");
    return false;
}

void Rigidbody::SetMass(float kg) {
    // Written as a negated test so that NaN, for which kg > 0 is false, is refused too.
    if (!(kg > 0.f) || !std::isfinite(kg)) {
        Log::Error("Rigidbody on '" + gameObject().name + "': mass must be above 0, not " + std::to_string(kg));
        return;
    }
    mass_ = kg;
}

void Rigidbody::SetKinematic(bool on) {
    if (on == isKinematic_) return;
    isKinematic_ = on;
    // Forces waiting for the next step do not carry over a switch.
    force_ = torque_ = impulse_ = angularImpulse_ = deltaVelocity_ = deltaAngularVelocity_ = Vec3(0.f);
}

void Rigidbody::SetDrag(float d) { drag_ = std::isfinite(d) ? std::max(0.f, d) : 0.f; }
void Rigidbody::SetAngularDrag(float d) { angularDrag_ = std::isfinite(d) ? std::max(0.f, d) : 0.f; }

void Rigidbody::SetMaxAngularVelocity(float w) {
    maxAngularVelocity_ = std::isnan(w) ? 0.f : std::max(0.f, w);
    float len = glm::length(angularVelocity_);
    // The stored spin keeps its axis and shrinks to the limit: length 10 under a limit of 4 is
    // scaled by 0.4.
    if (len > maxAngularVelocity_) angularVelocity_ *= maxAngularVelocity_ / len;
}

void Rigidbody::SetVelocity(Vec3 v) {
    if (!Accepts(v, "velocity")) return;
    velocity_ = v;
    velocitySet_ = true;
    sleeping_ = false;
}

void Rigidbody::SetAngularVelocity(Vec3 w) {
    if (!Accepts(w, "angular velocity")) return;
    float len = glm::length(w);
    if (len > maxAngularVelocity_) w *= maxAngularVelocity_ / len;
    angularVelocity_ = w;
    angularVelocitySet_ = true;
    sleeping_ = false;
}

void Rigidbody::AddForce(Vec3 force, ForceMode mode) {
    if (isKinematic_ || !Accepts(force, "force")) return;
    // The modes that ignore mass become velocity changes here: an acceleration of 10 with a 0.02 s
    // step adds 0.2. Forces and impulses wait in sums of their own, still undivided by mass.
    float dt = gameObject().world().time().fixedDeltaTime;
    switch (mode) {
        case ForceMode::Force: force_ += force; break;
        case ForceMode::Acceleration: deltaVelocity_ += force * dt; break;
        case ForceMode::Impulse: impulse_ += force; break;
        case ForceMode::VelocityChange: deltaVelocity_ += force; break;
    }
}

void Rigidbody::AddTorque(Vec3 torque, ForceMode mode) {
    if (isKinematic_ || !Accepts(torque, "torque")) return;
    float dt = gameObject().world().time().fixedDeltaTime;
    switch (mode) {
        case ForceMode::Force: torque_ += torque; break;
        case ForceMode::Acceleration: deltaAngularVelocity_ += torque * dt; break;
        case ForceMode::Impulse: angularImpulse_ += torque; break;
        case ForceMode::VelocityChange: deltaAngularVelocity_ += torque; break;
    }
}

// Uses the rotation at the time of the call; turning the object later does not turn a force
// already waiting.
void Rigidbody::AddRelativeForce(Vec3 force, ForceMode mode) { AddForce(transform().rotation() * force, mode); }
void Rigidbody::AddRelativeTorque(Vec3 torque, ForceMode mode) { AddTorque(transform().rotation() * torque, mode); }

// WakeUp and Sleep cancel each other's request, so the last call before the step counts.
void Rigidbody::WakeUp() {
    wakeRequested_ = true;
    sleepRequested_ = false;
    sleeping_ = false;
}

void Rigidbody::Sleep() {
    sleepRequested_ = true;
    wakeRequested_ = false;
}

}  // namespace tb
