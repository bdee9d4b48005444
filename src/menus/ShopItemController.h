#pragma once
// A locked shop item offered through the shop's buy button: a press on its
// lock cover offers it (frame, buy button with the price), the buy button
// buys it.
#include "menus/LockableItem.h"

namespace tb {

class ShopItemController : public LockableItem {
public:
    // Whenever enabled: an item unlocked or bought shows as unlocked.
    void OnEnable() override;
    // Offers this item: its frame (child 1) shows, it becomes the shop's
    // item on offer, the buy button shows its price, and the menu's pot and
    // environment marks hide.
    void BtnClick();
    // Buys it, or opens the earn-coins panel when the coins are not enough
    // or the purchase cannot be saved.
    void purchase();
};

}  // namespace tb
