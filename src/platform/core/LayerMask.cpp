/*
 * Maps layer names to numbers and back through one fixed 32-entry table, and builds bit masks by
 * looking each name up in it.
 */
#include "platform/core/LayerMask.h"

#include <array>

namespace tb {
namespace {

constexpr std::array<std::string_view, 32> kNames = [] {
    std::array<std::string_view, 32> n{};
    n[Layers::kDefault] = "Default";
    n[Layers::kTransparentFX] = "TransparentFX";
    n[Layers::kIgnoreRaycast] = "Ignore Raycast";
    n[Layers::kWater] = "Water";
    n[Layers::kUI] = "UI";
    n[Layers::kObject] = "Object";
    return n;
}();

}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
    // Unnamed layers have empty entries in the table, so without this check an empty name would
    // match layer 3.
    if (name.empty()) return -1;
    for (int i = 0; i < 32; ++i)
        if (kNames[size_t(i)] == name) return i;
    return -1;
}

std::string_view LayerMask::LayerToName(int layer) {
    return layer >= 0 && layer < 32 ? kNames[size_t(layer)] : std::string_view{};
}

uint32_t LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    uint32_t mask = 0;
    // "Water" and "Object" give 1 << 4 | 1 << 8 = 0x110.
    for (auto n : names)
        if (int l = NameToLayer(n); l >= 0) mask |= 1u << l;
    return mask;
}

}  // namespace tb
