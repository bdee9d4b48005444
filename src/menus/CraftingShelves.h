#pragma once
// What the shelf builder hands to the cauldron's controller: the spawned
// shelves, their items and pick buttons shelf by shelf, and the drop markers.
// The controller carries these lists as its own fields; the builder sizes
// each list it writes into, so a list shorter than its shelf grows.
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace tb {

struct CraftingShelves {
    virtual ~CraftingShelves() = default;

    std::vector<Ref<GameObject>> Gallary;  // the five shelves: 0 the sticks, 1 to 4 the ingredients
    std::vector<Ref<GameObject>> Sticks, Objects, Objects1, Objects2, Objects3;
    std::vector<Ref<GameObject>> Stickbuttons, buttons, buttons1, buttons2, buttons3;
    Ref<GameObject> LeafPos, LeafPos1, StarPos, StarPos1, FlowerPos, FlowerPos1;
};

}  // namespace tb
