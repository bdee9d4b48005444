#pragma once
// The scenes of the game's flow: the splash with the surviving services, the
// loading screen.
#include <string>

#include "platform/core/World.h"

namespace tb {

// Whether the splash asks the player's age before the ads (--consent).
inline bool splashAsksConsent = false;
// The house ads' list link (--cross-promo); empty leaves the channel idle.
inline std::string splashCrossPromotionLink;

void BuildSplash(World& world);
void BuildLoading(World& world);

}  // namespace tb
