#include "menus/LockableItem.h"

#include <cstdint>

#include "menus/MenuParts.h"
#include "menus/UiManager.h"
#include "platform/services/PlayerPrefs.h"
#include "state/CoinBalance.h"
#include "state/PrefKeys.h"

namespace tb {

std::string LockableItem::PurchaseKey() const { return PrefKeys::PurchaseKey(gameObject().name); }

bool LockableItem::IsBought() const { return PlayerPrefs::GetInt(PurchaseKey()) > 0; }

bool LockableItem::checkPrize() {
    if (isUnlocked) return false;
    // Worked out in 64 bits, so no balance and price can wrap the difference.
    const int64_t left = int64_t(CoinBalance::Get()) - price;
    if (left <= 0) return false;
    // The coins and the flag are one write: a purchase cut short by a kill
    // never takes the coins and leaves the item locked.
    if (!CoinBalance::SetWithFlag(left, PurchaseKey())) return false;
    isUnlocked = true;
    MenuParts::SetActive(lockObject, false);
    return true;
}

void LockableItem::ChangeItemState(bool unlockItemState) {
    if (!unlockItemState) return;
    PlayerPrefs::SetInt(PurchaseKey(), 1);
    isUnlocked = true;
    MenuParts::SetActive(lockObject, false);
}

void LockableItem::checkAndUpdate() {
    MenuParts::SetActive(lockObject, false);
    MenuParts::SetActive(Icon, false);
}

bool LockableItem::RefreshLock() {
    if (!isUnlocked && !IsBought()) return true;
    isUnlocked = true;
    checkAndUpdate();
    return false;
}

void LockableItem::OfferMoreCoins() {
    if (UiManager* ui = UiManager::Instance.Get()) MenuParts::SetActive(ui->watchVideoPanelToErnMoney, true);
}

}  // namespace tb
