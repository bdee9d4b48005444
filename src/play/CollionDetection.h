#pragma once
// On a lighting toy: the stick's touch makes the toy shake and glow, sends a
// coin flying to the counter, and shakes the stick, which then goes back to
// its rest. When the stick's shake ends the toy stops glowing and 1 to 3
// coins, drawn at the touch, are added to the balance as it is then, so
// coins earned meanwhile are kept.
#include "platform/core/Component.h"
#include "platform/core/World.h"

namespace tb {

class CollionDetection : public Component {
public:
    // ---- Scene data ----
    Prefab Coin;

    int j = 0;  // the coins drawn at the latest touch

    void OnCollisionEnter(const Collision& c) override;
    void OnTriggerEnter(Collider& other) override;

private:
    void Touched(GameObject& stick);
};

}  // namespace tb
