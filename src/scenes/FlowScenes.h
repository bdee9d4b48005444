#pragma once
// The scenes of the game's flow: the splash with the surviving services, the
// loading screen.
#include "platform/core/World.h"

namespace tb {

void BuildSplash(World& world);
void BuildLoading(World& world);

}  // namespace tb
