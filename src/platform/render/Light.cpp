/*
 * Lists enabled lights in the shared scene and copies a light's settings, with its object's
 * current position and forward axis, into a plain record.
 */
#include "platform/render/Light.h"

#include "platform/core/GameObject.h"
#include "platform/render/RenderScene.h"

namespace tb {

// Otherwise a light destroyed while enabled would leave a dangling pointer.
Light::~Light() { detail::Scene().lights.Remove(this); }
void Light::OnEnable() { detail::Scene().lights.Add(this); }
void Light::OnDisable() { detail::Scene().lights.Remove(this); }

LightData Light::data() const {
    LightData d;
    d.type = type;
    d.position = transform().position();
    d.direction = transform().forward();
    d.color = color;
    d.intensity = intensity;
    d.range = range;
    d.spotAngle = spotAngle;
    return d;
}

}  // namespace tb
