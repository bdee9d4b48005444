#pragma once
// The named layers of the game. An object is on one layer (0-31); cameras and
// ray casts pick layers with a bit mask.
#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace tb {

namespace Layers {
constexpr int kDefault = 0;
constexpr int kTransparentFX = 1;
constexpr int kIgnoreRaycast = 2;
constexpr int kWater = 4;
constexpr int kUI = 5;
constexpr int kObject = 8;
}  // namespace Layers

namespace LayerMask {
constexpr uint32_t kEverything = 0xffffffffu;
// Ray casts by default see every layer except "Ignore Raycast".
constexpr uint32_t kDefaultRaycastLayers = ~(1u << Layers::kIgnoreRaycast);
// The layer of a name ("Default", "Ignore Raycast", "Object", ...), or -1.
int NameToLayer(std::string_view name);
// The name of a layer, or "" when it has none.
std::string_view LayerToName(int layer);
// The mask of the named layers; unknown names add nothing.
uint32_t GetMask(std::initializer_list<std::string_view> names);
}  // namespace LayerMask

}  // namespace tb
