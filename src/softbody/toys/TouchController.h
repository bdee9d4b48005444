#pragma once
// TouchController: the fingers on the screen, routed to one squishy toy's
// squeeze component. A finger that lands on the toy presses it with its own
// finger id as the touch id; moving drags the press (or turns the toy);
// lifting it, sliding off the toy or cancelling ends it. A finger that lands
// beside the toy, or on the interface or an ad, does not press it even when
// it slides onto it afterwards.
//
// Fingers the controller pressed with are also stopped when they vanish
// from the touch list without an end (the input was reset) and when the game
// loses focus, so no dent is left behind for good.
#include <array>
#include <utility>

#include "platform/core/Component.h"
#include "platform/core/Input.h"
#include "platform/core/Ref.h"
#include "platform/physics/Collision.h"
#include "softbody/toys/SqueezerOpt.h"

namespace tb {

class TouchController : public Component {
public:
    // ---- Scene data ----
    Ref<SqueezerOpt> squeezer;

    void Update() override;
    void OnApplicationFocus(bool hasFocus) override;
    void OnDisable() override;

    // By phase: began, moved, ended or cancelled; a finger standing still changes nothing.
    void UpdateTouch(const PointerTouch& touch);
    void TouchBegan(const PointerTouch& touch);
    void TouchHold(const PointerTouch& touch);
    void TouchEnded(const PointerTouch& touch);
    // The squeeze component the main camera's ray through the point meets
    // first (on the collider's object or its nearest ancestor), or null, and the hit.
    std::pair<SqueezerOpt*, RaycastHit> GetHit(Vec2 screenPosition) const;

private:
    void StopHeld();

    std::array<bool, SqueezerOpt::touchesLength> pressing_{};  // finger ids pressing through this controller
};

}  // namespace tb
