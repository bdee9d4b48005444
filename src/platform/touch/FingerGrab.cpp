/*
 * Keeps one finger's hold on an object: Grab starts it, Let ends it, and the object's colliders
 * switch on and off with the hold when that setting is on.
 */
#include "platform/touch/FingerGrab.h"

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/touch/FingerTouchSystem.h"

namespace tb {

void FingerGrab::OnEnable() {
    if (FingerTouchSystem* system = FingerTouchSystem::Of(gameObject().world())) system->Register(*this);
    if (collidersOnlyWhileHeld) SetColliders(false);
}

void FingerGrab::Start() {
    if (collidersOnlyWhileHeld && !held()) SetColliders(false);
}

void FingerGrab::OnDisable() { Let(); }

void FingerGrab::Grab(int finger, Vec2 at) {
    finger_ = finger;
    position_ = previous_ = at;
    lifted_ = false;
    // The count only rises, so a second press by the same finger id still shows as a new hold.
    ++holds_;
    if (collidersOnlyWhileHeld) SetColliders(true);
}

void FingerGrab::Let() {
    // Lets OnDisable call this with no hold running; the colliders then stay as they are.
    if (finger_ < 0) return;
    finger_ = -1;
    lifted_ = false;
    if (collidersOnlyWhileHeld) SetColliders(false);
}

void FingerGrab::SetColliders(bool on) {
    for (Collider* c : gameObject().GetComponents<Collider>()) c->SetEnabled(on);
}

}  // namespace tb
