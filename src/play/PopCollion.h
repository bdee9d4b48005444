#pragma once
// On a presser of a pop toy: pops whatever bubble its collider touches.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace tb {

class MultiTouch;

class PopCollion : public Component {
public:
    // ---- Scene data ----
    Ref<MultiTouch> manager;  // whose coin award pays

    void OnCollisionEnter(const Collision& c) override;
    void OnTriggerEnter(Collider& other) override;
};

}  // namespace tb
