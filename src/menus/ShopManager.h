#pragma once
// The shop's tabs and the locked item on offer. One lives in the main menu.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace tb {

class ShopManager : public Component {
public:
    static inline Ref<ShopManager> Instance;

    // ---- Scene data ----
    std::vector<Ref<GameObject>> ingridientsPanels;  // the tab panels
    Ref<GameObject> BuyBtn;  // its child 0 is the label showing the price

    // ---- Runtime ----
    Ref<GameObject> SelelctedImage;      // highlight of the selected tab (child 0 of its button)
    Ref<GameObject> LockSelelctedBtn;    // the locked item on offer
    Ref<GameObject> LockSelelctedImage;  // its selection frame (child 1 of its button)

    // A later duplicate removes itself.
    void Awake() override;

    // Tab i: shows panel i alone, highlights the pressed tab, puts the
    // choice marks back and withdraws the offer's frame and the buy button.
    // A tab the shop has no panel for is refused with a warning.
    void OpenIngridients(int i);
};

}  // namespace tb
