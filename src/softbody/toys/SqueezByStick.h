#pragma once
// SqueezByStick: a stick squeezing a squishy toy. It sits on the toy, whose
// trigger volume reports the stick (a collider tagged "Stick"). While the
// stick stays inside, it presses the toy in slot 0 where its backward ray
// (from the stick's position along its -forward) meets the toy, restarted
// at every physics step; each entry asks for a drag coin. A ray that meets
// nothing presses nothing: on entry no press starts, and while staying the
// press stops. Any other collider staying in the volume stops slot 0.
#include <functional>
#include <optional>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/physics/Collision.h"
#include "softbody/toys/SqueezerOpt.h"

namespace tb {

class SqueezByStick : public Component {
public:
    static constexpr const char* kStickTag = "Stick";

    // ---- Scene data ----
    Ref<SqueezerOpt> squeezer;
    // The play scene's drag-coin request, asked once per stick entry.
    std::function<void()> giveCoinsOnDrag;

    void OnTriggerEnter(Collider& other) override;
    void OnTriggerStay(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    void TouchBegan(const RaycastHit& hit);
    void TouchHold(const RaycastHit& hit);
    void TouchEnded();

    // Where the stick's backward ray meets a collider, if it does.
    static std::optional<RaycastHit> StickHit(const GameObject& stick);
};

}  // namespace tb
