#pragma once
// Every scene of the game by build index and name.
#include "platform/core/World.h"

namespace tb {

void RegisterGameScenes(World& world);

}  // namespace tb
