#pragma once
// The main menu (scene "MainMenu"): the room with the table and the pot, the
// menu layer that stays on screen in the other scenes (coins, play, gallery,
// shop, home button, pop-ups), and the settings.
#include "platform/core/World.h"

namespace tb {

void BuildMainMenu(World& world);

}  // namespace tb
