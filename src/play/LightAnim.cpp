/*
 * Runs two separate effects on the Light of its own object. Start begins a chain of intensity
 * tweens: BlendInn and Blendout each start the other on completion, taking the light's current
 * intensity as the starting value. Update drives the colour cycle on its own clock, timeElapsed.
 */
#include "play/LightAnim.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Tweens.h"
#include "platform/core/World.h"
#include "platform/render/Light.h"

namespace tb {

std::optional<Color> LightAnim::CycleColor(float t, float L, const Color (&colors)[5]) {
    if (L <= 0) return colors[0];
    if (t > 4 * L) return std::nullopt;
    // With L = 3 and t = 7 the step is 2 and f is 1/3, a third of the way from the third colour to
    // the fourth.
    const int step = t <= L ? 0 : t <= 2 * L ? 1 : t <= 3 * L ? 2 : 3;
    const float f = std::clamp(std::fmod(t, L) / L, 0.f, 1.f);
    const Color& from = colors[step];
    const Color& to = colors[step + 1];
    return Color{from.r + (to.r - from.r) * f, from.g + (to.g - from.g) * f, from.b + (to.b - from.b) * f,
                 from.a + (to.a - from.a) * f};
}

void LightAnim::Start() { BlendInn(); }

void LightAnim::BlendInn() {
    Light* light = gameObject().GetComponent<Light>();
    if (!light) return;
    blendShapeWeight = light->intensity;
    Ref<Light> l = light;
    // The tween changes only the field; OnUpdate copies it to the light, looked up through the Ref
    // each time so that a light gone in the meantime is skipped.
    Tweens::Float([this] { return blendShapeWeight; }, [this](float v) { blendShapeWeight = v; }, blendInComValue,
                  blendInSpeed, *this)
        .SetEase(ease)
        .SetLoops(Loops, looptype)
        .OnUpdate([this, l] {
            if (Light* x = l.Get()) x->intensity = blendShapeWeight;
        })
        .OnComplete([this] { Blendout(); });
}

void LightAnim::Blendout() {
    Light* light = gameObject().GetComponent<Light>();
    if (!light) return;
    blendoutShapeWeight = light->intensity;
    Ref<Light> l = light;
    Tweens::Float([this] { return blendoutShapeWeight; }, [this](float v) { blendoutShapeWeight = v; },
                  blendoutComValue, blendoutSpeed, *this)
        .SetEase(ease1)
        .SetLoops(Loops1, looptype1)
        .OnUpdate([this, l] {
            if (Light* x = l.Get()) x->intensity = blendoutShapeWeight;
        })
        .OnComplete([this] { BlendInn(); });
}

void LightAnim::Update() {
    // Update runs every frame, so the flag keeps this to one warning per component.
    if (lerpDuration <= 0 && !warnedDuration_) {
        Log::Warning("The light colour cycle on " + gameObject().name + " has no step length; it stays on its first colour");
        warnedDuration_ = true;
    }
    const Color colors[5] = {a, b, c, d, e};
    std::optional<Color> color = CycleColor(timeElapsed, lerpDuration, colors);
    // Past the end the light keeps its last colour for this frame, and the cycle restarts on the
    // next one.
    if (!color)
        timeElapsed = 0;
    else if (Light* light = gameObject().GetComponent<Light>())
        light->color = *color;
    timeElapsed += Time::deltaTime();
}

}  // namespace tb
