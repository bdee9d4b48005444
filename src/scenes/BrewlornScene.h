#pragma once
// The cauldron scene ("Brewlorn"): the menu's room and pot at cauldron size,
// the shelves of every category as templates, the jug, the brew, the magic
// hand, the hints and the bar, the toys in their holders, the settings panel
// and the controller on the press area round the pot.
#include <string_view>

#include "platform/core/World.h"

namespace tb {

void BuildBrewlorn(World& world);

// The name of shelf `shelf` (0 to 4) of category `category`: "PlasticShelf0"
// ... "SquishyShelf4".
std::string ShelfName(int category, int shelf);

}  // namespace tb
