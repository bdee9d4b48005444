#pragma once
// Starts a chosen animation by itself when its object starts (the hint hand,
// the tap toys' idle loops).
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace tb {

class Animator;

class HandAnimations : public Component {
public:
    // ---- Scene data ----
    std::string animName;
    Ref<Animator> animator;

    void Start() override;
};

}  // namespace tb
