#pragma once
// What the two kinds of lockable item (ShopItemController, ItemController)
// share: a price, the lock overlay and icon, and the buying rule. An item is
// bought once its purchase flag, "Key" followed by the item's object name, is
// above 0; from then on it shows as unlocked every time it is enabled.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace tb {

class LockableItem : public Component {
public:
    // ---- Scene data ----
    int price = 0;            // in coins
    bool isUnlocked = false;  // known to be unlocked
    Ref<GameObject> lockObject;  // the lock overlay; may be unset
    Ref<GameObject> Icon;        // a lock or price icon hidden once unlocked

    // The buying rule: with a balance above the price, takes the price and
    // stores the purchase flag in one write, hides the lock and answers true. A balance
    // equal to the price is not enough; then nothing changes. Nor does it
    // when the store cannot keep the purchase (a full disk): a purchase the
    // next launch would not know of is never shown as made. An item known
    // to be unlocked is never charged again.
    bool checkPrize();
    // With true: stores the purchase flag and hides the lock overlay.
    void ChangeItemState(bool unlockItemState);
    // Shows the item as unlocked: lock overlay and icon hidden.
    void checkAndUpdate();

    // "Key" followed by this item's object name.
    std::string PurchaseKey() const;
    // Whether the purchase flag is stored (above 0).
    bool IsBought() const;

protected:
    // When enabled: an item unlocked or bought shows as unlocked. Answers
    // whether it is still locked.
    bool RefreshLock();
    // Opens the menu's earn-coins panel (a purchase that failed).
    static void OfferMoreCoins();
};

}  // namespace tb
