#pragma once
// The scenes of the game's flow: the splash with the surviving services, the
// loading screen, and the stand-ins for the cauldron and the play scene.
#include "platform/core/World.h"

namespace tb {

// Whether the splash asks the player's age before the ads (--consent).
inline bool splashAsksConsent = false;

void BuildSplash(World& world);
void BuildLoading(World& world);
void BuildBrewlornPlaceholder(World& world);
void BuildToysPlaceholder(World& world);

}  // namespace tb
