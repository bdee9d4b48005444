#pragma once
// A locked item bought by pressing it: while locked, a press on the button of
// its own object tries to buy it. The press handler is registered once,
// however often the item is enabled, and a bought item ignores presses.
#include "menus/LockableItem.h"

namespace tb {

class ItemController : public LockableItem {
public:
    // Whenever enabled: a locked item listens to its button (once); an item
    // unlocked or bought shows as unlocked and stops listening.
    void OnEnable() override;
    void OnDestroy() override;
    // Buys it, or opens the earn-coins panel when the coins are not enough
    // or the purchase cannot be saved.
    // Does nothing once the item is unlocked.
    void purchase();

private:
    void StopListening();
    int listener_ = 0;  // the press handler's number on the button, 0 for none
};

}  // namespace tb
