#pragma once
// The play scene ("toys"): one toy at a time on its stage before the room
// chosen in the menu, the menu layer and the scene's own buttons over it.
#include "platform/core/World.h"

namespace tb {

void BuildToys(World& world);

}  // namespace tb
