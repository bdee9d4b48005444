#pragma once
// FingerGrab: a finger holding a scene object. A finger that goes down on
// the object's collider (through the main camera's ray; a press that the
// interface or an ad takes does not count) holds it until it is lifted or
// cancelled. With `anyFinger` the object instead takes the first free finger
// that goes down anywhere no other grab was pressed. Fingers are
// independent: each holds at most one object, each object one finger.
//
// A hold lasts at least one physics step, so even the quickest tap leaves
// the object held while contacts are found. Disabling the grab (or its
// object) lets go at once; when it is enabled again it waits for a new press.
//
// The grabs of a world are served by its FingerTouchSystem; without one,
// nothing is ever held.
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace tb {

class Collider;

class FingerGrab : public Component {
public:
    // ---- Settings ----
    bool anyFinger = false;
    // Switches the object's colliders on while held and off otherwise (a
    // presser that touches only while a finger is on it).
    bool collidersOnlyWhileHeld = false;

    // ---- State ----
    bool held() const { return finger_ >= 0; }
    // The holding finger's id, or -1.
    int fingerId() const { return finger_; }
    // Where the holding finger is now and where it was a frame ago (pixels).
    Vec2 fingerPosition() const { return position_; }
    Vec2 previousFingerPosition() const { return previous_; }
    // Counts the holds so far: a new value means a new press.
    uint64_t holdNumber() const { return holds_; }

    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

private:
    friend class FingerTouchSystem;
    void Grab(int finger, Vec2 at);
    void Let();
    void SetColliders(bool on);

    int finger_ = -1;
    Vec2 position_{0.f};
    Vec2 previous_{0.f};
    uint64_t holds_ = 0;
    int64_t grabStep_ = 0;      // the fixed-step count when the hold began
    bool lifted_ = false;       // the finger is up; the hold ends after a step
};

}  // namespace tb
