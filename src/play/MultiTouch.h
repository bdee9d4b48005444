#pragma once
// On a bubble of a pop toy: the bubble pops itself on its first contact.
// It also owns the coin award of every pop, whichever path popped it.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/World.h"

namespace tb {

class MultiTouch : public Component {
public:
    // ---- Scene data ----
    Prefab coinParticle;

    // One coin, with a coin particle flying from `position` to the counter.
    void AddCoin(Vec3 position);

    void OnCollisionEnter(const Collision& c) override;
    void OnTriggerEnter(Collider& other) override;
};

// Pops `bubble`: a pop sound (music and sound on), its collider off, the
// push-in, one coin from `coins` at the bubble, a haptic tap (vibration on).
// A bubble whose collider is already off is skipped: one contact seen by both
// paths pops once.
void PopBubble(GameObject& bubble, MultiTouch* coins);

}  // namespace tb
