#pragma once
// On child 0 of a lighting toy, next to its light: a pulse of the light's
// intensity, in and out for as long as the scene lives, and, while enabled,
// a colour cycle through five colours, `lerpDuration` seconds a step.
#include <optional>

#include "platform/core/Component.h"
#include "platform/core/Ease.h"
#include "platform/core/Tween.h"
#include "platform/render/Color.h"

namespace tb {

class LightAnim : public Component {
public:
    // ---- Scene data ----
    Color a, b, c, d, e;
    float lerpDuration = 3;
    float blendShapeWeight = 0, blendInComValue = 2, blendInSpeed = 0.5f;
    Ease ease = Ease::InOutSine;
    int Loops = 1;
    LoopType looptype = LoopType::Restart;
    float blendoutShapeWeight = 0, blendoutComValue = 0.5f, blendoutSpeed = 0.5f;
    Ease ease1 = Ease::InOutSine;
    int Loops1 = 1;
    LoopType looptype1 = LoopType::Restart;

    float timeElapsed = 0;

    void Start() override;
    void Update() override;
    void BlendInn();
    void Blendout();

    // The colour of the cycle at `t` for step length `L`: none past the
    // cycle's end (the cycle starts again), colour `a` for a step of 0 or less.
    static std::optional<Color> CycleColor(float t, float L, const Color (&colors)[5]);

private:
    bool warnedDuration_ = false;
};

}  // namespace tb
