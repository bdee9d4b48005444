#pragma once
// On a bubble of a pop toy: pushes blend shape 0 of the bubble's skinned
// mesh in (and, for scene data, springs it out), and when the push-in has
// finished calls the operation named `OnBlendInnCompleted` on `nextGameObj`.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ease.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace tb {

class BlendShapeManager : public Component {
public:
    float blendShapeWeight = 0;
    float blendShapeWeightOut = 0;
    // ---- Scene data ----
    float blendInComValue = 100, blendOutComValue = 0;
    float blendInSpeed = 0.2f, blendOutSpeed = 0.2f;
    Ease ease = Ease::OutQuad;
    Ref<GameObject> nextGameObj;
    std::string OnBlendInnCompleted;

    void BlendInn();
    void BlendOut();
};

}  // namespace tb
