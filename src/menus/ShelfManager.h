#pragma once
// On each shelf: the shelf's items and their pick buttons, in button order,
// and the shelf's two drop markers. A pick button's press goes on to the
// cauldron's controller through `picks`, which the controller sets while it
// lives.
#include <functional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace tb {

class ShelfManager : public Component {
public:
    // ---- Scene data ----
    std::vector<Ref<GameObject>> ShelfItems;
    std::vector<Ref<GameObject>> shelfbtns;  // parallel to ShelfItems
    std::vector<Ref<GameObject>> positions;  // entries 0 and 1: the drop markers, or unset

    // Where picks go: (shelf 0 to 4, item index). Empty while no controller
    // listens; a pick then does nothing.
    static inline std::function<void(int shelf, int index)> picks;

    // The pick handlers of shelves 0 to 4, in that order; `index` is the
    // pressed item's place in ShelfItems.
    void gallary1(int index) { Pick(0, index); }
    void gallary2(int index) { Pick(1, index); }
    void gallary3(int index) { Pick(2, index); }
    void gallary4(int index) { Pick(3, index); }
    void gallary5(int index) { Pick(4, index); }

private:
    static void Pick(int shelf, int index) {
        if (picks) picks(shelf, index);
    }
};

}  // namespace tb
