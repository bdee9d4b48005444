#pragma once
// Light: lights lit materials while it is enabled and its object is active.
// A directional light shines along its object's +z; point and spot lights
// shine from its position and fade out at `range`.
#include "platform/core/Component.h"
#include "platform/render/Color.h"
#include "platform/render/RenderTypes.h"

namespace tb {

class Light : public Component {
public:
    ~Light() override;

    LightType type = LightType::Directional;
    Color color = Color::White();
    float intensity = 1.0f;
    float range = 10.0f;
    float spotAngle = 30.0f;  // full cone angle in degrees

    // The light as the renderer takes it, placed where its object is now.
    LightData data() const;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace tb
