#pragma once
// ColliderPointerSystem: presses of the primary pointer on colliders. Add it
// to the world after the input system, the physics world and the user
// interface (it runs in the pointer-events turn, after the interface has had
// its chance).
//
// On a press, unless the press is taken (it landed on the interface, or an
// ad covers the screen), a ray from the main camera through the pointer meets
// the closest collider (default ray-cast layers, triggers passed through);
// every component of that collider's object gets OnPointerDown. While the
// press is held that object gets OnPointerDrag every frame after the press
// frame, and OnPointerUp in the frame the press ends, wherever the pointer is
// by then and even if the collider has been switched off meanwhile. An object
// that is inactive in a frame hears nothing that frame; a destroyed one
// nothing more.
//
// Two seams are set at start-up: the camera's screen-point-to-ray (pixels,
// origin bottom-left; no ray when there is no main camera) and the "press is
// taken" test that the interface and the ad overlay answer.
#include <cstdint>
#include <functional>
#include <optional>

#include "platform/core/Geometry.h"
#include "platform/core/LayerMask.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/World.h"

namespace tb {

class ColliderPointerSystem final : public EngineSystem {
public:
    using ScreenPointToRay = std::function<std::optional<Ray>(Vec2 screenPoint)>;
    using PressTaken = std::function<bool()>;

    ColliderPointerSystem() = default;
    ColliderPointerSystem(ScreenPointToRay ray, PressTaken taken);

    void SetScreenPointToRay(ScreenPointToRay ray) { screenPointToRay_ = std::move(ray); }
    void SetPressTaken(PressTaken taken) { pressTaken_ = std::move(taken); }
    // The layers a press can land on; the default ray-cast layers unless set.
    void SetLayerMask(uint32_t mask) { layerMask_ = mask; }

    // The object holding the current press, or nullptr.
    GameObject* pressedObject() const { return pressed_.Get(); }

    void OnPointerEvents(World& world) override;

private:
    ScreenPointToRay screenPointToRay_;
    PressTaken pressTaken_;
    uint32_t layerMask_ = LayerMask::kDefaultRaycastLayers;
    Ref<GameObject> pressed_;
    bool holding_ = false;  // a press (on a collider or not) is under way
    bool warnedNoRay_ = false;
};

}  // namespace tb
