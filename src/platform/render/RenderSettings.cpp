/*
 * Keeps one ambient colour for the whole process, built on first use and shared by both accessors.
 */
#include "platform/render/RenderSettings.h"

namespace tb::RenderSettings {
namespace {
Color& Ambient() {
    static Color ambient(0.35f, 0.35f, 0.4f, 1.0f);
    return ambient;
}
}  // namespace

Color ambientLight() { return Ambient(); }
void SetAmbientLight(const Color& color) { Ambient() = color; }

}  // namespace tb::RenderSettings
