#pragma once
// The scenes of the game's flow: the splash with the surviving services, the
// loading screen.
#include "platform/core/World.h"

namespace tb {

// Whether the splash asks the player's age before the ads (--consent).
inline bool splashAsksConsent = false;

void BuildSplash(World& world);
void BuildLoading(World& world);

}  // namespace tb
