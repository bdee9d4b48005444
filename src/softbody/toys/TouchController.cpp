/*
 * Turns the frame's touch list into start, update and stop calls on one squeeze component, with a
 * main-camera raycast deciding what lies under a finger. The pressing_ flags tie the handlers
 * together: a landing on the toy sets a finger's flag, an end clears it, and Update stops flagged
 * fingers that are missing from the list. Losing focus or being disabled stops whatever is still
 * flagged.
 */
#include "softbody/toys/TouchController.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/touch/FingerTouchSystem.h"

namespace tb {

namespace {
bool IsSlot(int id) { return id >= 0 && id < SqueezerOpt::touchesLength; }
}  // namespace

void TouchController::Update() {
    std::array<bool, SqueezerOpt::touchesLength> seen{};
    for (int i = 0; i < Input::touchCount(); ++i) {
        const PointerTouch touch = Input::GetTouch(i);
        // The id is checked before it is used as an index; a finger outside the slots is not
        // tracked but still goes through UpdateTouch.
        if (IsSlot(touch.fingerId)) seen[size_t(touch.fingerId)] = true;
        UpdateTouch(touch);
    }
    // A finger gone without an end phase would hold its dent for good.
    for (int id = 0; id < SqueezerOpt::touchesLength; ++id)
        if (pressing_[size_t(id)] && !seen[size_t(id)]) {
            // The flag drops before the component is looked up, so it clears even when the
            // reference is empty.
            pressing_[size_t(id)] = false;
            if (SqueezerOpt* s = squeezer.Get()) s->StopTouch(id);
        }
}

void TouchController::OnApplicationFocus(bool hasFocus) {
    if (!hasFocus) StopHeld();
}

void TouchController::OnDisable() { StopHeld(); }

void TouchController::StopHeld() {
    for (int id = 0; id < SqueezerOpt::touchesLength; ++id)
        if (pressing_[size_t(id)]) {
            pressing_[size_t(id)] = false;
            if (SqueezerOpt* s = squeezer.Get()) s->StopTouch(id);
        }
}

void TouchController::UpdateTouch(const PointerTouch& touch) {
    switch (touch.phase) {
        case TouchPhase::Began: TouchBegan(touch); break;
        case TouchPhase::Moved: TouchHold(touch); break;
        case TouchPhase::Ended:
        case TouchPhase::Canceled: TouchEnded(touch); break;
        case TouchPhase::Stationary: break;
    }
}

std::pair<SqueezerOpt*, RaycastHit> TouchController::GetHit(Vec2 screenPosition) const {
    RaycastHit hit;
    Camera* camera = Camera::main();
    // Without a main camera or a hit, callers get null, the same answer as for a hit on something
    // that is no toy.
    if (!camera || !Physics::Raycast(camera->ScreenPointToRay(screenPosition), hit)) return {nullptr, RaycastHit{}};
    for (Transform* t = hit.transform(); t; t = t->parent())
        if (auto* s = t->gameObject().GetComponent<SqueezerOpt>()) return {s, hit};
    return {nullptr, hit};
}

void TouchController::TouchBegan(const PointerTouch& touch) {
    // A child tapping the home button over the toy expects no squish.
    if (World* w = World::Current())
        if (FingerTouchSystem* fingers = FingerTouchSystem::Of(*w); fingers && fingers->PressTakenAt(touch.position)) return;
    auto [target, hit] = GetHit(touch.position);
    SqueezerOpt* mine = squeezer.Get();
    // A hit on another toy is ignored here, so each controller answers only for its own squeezer.
    if (!mine || target != mine) return;
    mine->StartTouch(touch.fingerId, hit.point, hit.normal);
    if (IsSlot(touch.fingerId)) pressing_[size_t(touch.fingerId)] = true;
}

void TouchController::TouchHold(const PointerTouch& touch) {
    auto [target, hit] = GetHit(touch.position);
    SqueezerOpt* mine = squeezer.Get();
    if (!mine) return;
    if (target != mine) {
        // Going through the end path also clears the flag, so the sweep in Update does not stop
        // this finger again.
        TouchEnded(touch);  // slid off the toy
        return;
    }
    mine->UpdateTouch(touch.fingerId, hit.point);
}

void TouchController::TouchEnded(const PointerTouch& touch) {
    if (IsSlot(touch.fingerId)) pressing_[size_t(touch.fingerId)] = false;
    if (SqueezerOpt* s = squeezer.Get()) s->StopTouch(touch.fingerId);
}

}  // namespace tb
