#pragma once
// The surviving sound manager: four audio sources and every clip slot filled
// with the game's synthesised sounds.
#include "platform/core/World.h"

namespace tb {

GameObject& BuildSoundManager(World& world);

}  // namespace tb
