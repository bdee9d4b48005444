#pragma once
// The four stirring sticks' looks, in the order of the toy roster's sticks:
// a striped candy cane, a star wand, a leafy twig and a bubble wand. Each
// stands on y = 0 and reaches kStickLength up, thin enough to stir with.
#include "platform/core/World.h"

namespace tb {

inline constexpr float kStickLength = 3.2f;
inline constexpr int kStickLooks = 4;

// Builds the look of stick `stick` (0 to 3) under `parent`: one object named
// "Look" with the shaft and the head as its children. An unknown stick gets
// a plain shaft, with a warning.
GameObject& BuildStickLook(World& world, int stick, Transform* parent);

}  // namespace tb
