#pragma once
// FingerTouchSystem: the world's turn for finger grabs (FingerGrab) and
// drags (FingerDrag). Add it after the input system and the physics world;
// it acts in the pointer-events turn, after the interface.
//
// Two seams are set at start-up, as for presses on colliders: the main
// camera's screen-point-to-ray (pixels, origin bottom-left) and whether the
// interface or an ad takes a press at a screen point.
#include <functional>
#include <optional>
#include <vector>

#include "platform/core/Geometry.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/World.h"

namespace tb {

class FingerGrab;

class FingerTouchSystem final : public EngineSystem {
public:
    using ScreenPointToRay = std::function<std::optional<Ray>(Vec2 screenPoint)>;
    using PressTaken = std::function<bool(Vec2 screenPoint)>;

    FingerTouchSystem(ScreenPointToRay ray, PressTaken taken);

    // The system of a world, or null.
    static FingerTouchSystem* Of(World& world);
    // The camera's ray through a screen point; none without a camera.
    std::optional<Ray> RayAt(Vec2 screenPoint) const;
    // Whether the interface or an ad takes a press at this screen point.
    bool PressTakenAt(Vec2 screenPoint) const { return taken_ && taken_(screenPoint); }
    // Fixed steps run so far.
    int64_t fixedSteps() const { return steps_; }

    void OnFixedStep(World&) override { ++steps_; }
    void OnPointerEvents(World& world) override;

private:
    friend class FingerGrab;
    void Register(FingerGrab& grab);
    FingerGrab* GrabHit(World& world, Vec2 at) const;

    ScreenPointToRay ray_;
    PressTaken taken_;
    std::vector<Ref<FingerGrab>> grabs_;  // in the order they came on
    int64_t steps_ = 0;
};

}  // namespace tb
