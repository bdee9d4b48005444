#pragma once
// A small scene that shows the engine at work: a lit toy, a particle fountain
// and an interface with a label, a filled bar and a button. Started with
// `toybrew --scene Showcase`; tests tap its button and its toy by name.
#include "platform/core/World.h"

namespace tb {

inline constexpr const char* kShowcaseScene = "Showcase";
// Registers the showcase (outside the game's build indices).
void RegisterShowcaseScene(World& world);

}  // namespace tb
