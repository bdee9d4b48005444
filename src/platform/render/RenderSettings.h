#pragma once
// The scene-wide lighting settings (set by scene data).
#include "platform/render/Color.h"

namespace tb::RenderSettings {

// Light every lit surface gets from all round.
Color ambientLight();
void SetAmbientLight(const Color& color);

}  // namespace tb::RenderSettings
