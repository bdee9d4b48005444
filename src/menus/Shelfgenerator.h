#pragma once
// Builds the cauldron's five ingredient shelves for the stored category when
// the scene starts, and hands their items, pick buttons and drop markers to
// the cauldron's controller (`handOff`).
//
// A shelf that cannot be built or read (no template, no ShelfManager) stays
// empty with one log line; the hand-off pairs items and buttons up to the
// shorter list and copies a drop-marker pair only when both markers are set.
#include <vector>

#include "menus/CraftingShelves.h"
#include "menus/ListOfList.h"
#include "menus/ShelfCategori.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace tb {

class Shelfgenerator : public Component {
public:
    static inline Ref<Shelfgenerator> Instance;

    // ---- Scene data ----
    ShelfCategori shelfCategori = PLASTICTOYS;  // the category built; read by the controller
    std::vector<ListOfList> listOfShelfs;     // by category value
    // The component that carries the shelves' lists (the cauldron's
    // controller); nothing is handed off while it is unset.
    Ref<Component> handOff;

    int CategoryIndex = 0;

    // The first builder stays; a later one removes itself.
    void Awake() override;
    void OnDestroy() override;
    void Start() override;

    // Category, spawned shelves and the hand-off, in that order.
    void BuildShelves();

private:
    void HandOff(CraftingShelves& target) const;
};

}  // namespace tb
