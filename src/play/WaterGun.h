#pragma once
// The water gun: a press fires a burst; the gun is ready again 0.2 s later.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace tb {

class BoxCollider;
class ParticleSystem;

class WaterGun : public Component {
public:
    static constexpr float kReload = 0.2f;

    // ---- Scene data ----
    Ref<ParticleSystem> gunWater;
    Ref<BoxCollider> colider;

    WaterGun();
    void OnPointerDown() override;
    void EnD();
};

}  // namespace tb
