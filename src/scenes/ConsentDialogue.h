#pragma once
// The age gate the ads facade spawns over the splash when it asks for
// consent: a full-screen card that takes every press behind it.
#include "platform/core/World.h"

namespace tb {

Prefab ConsentDialoguePrefab();

}  // namespace tb
