/*
 * Puts a locked item on offer and later buys it. BtnClick records this item and its frame in the
 * shop, and the buy button's handler reads that record to call purchase.
 */
#include "menus/ShopItemController.h"

#include <string>

#include "menus/MenuParts.h"
#include "menus/ShopManager.h"
#include "menus/UiManager.h"
#include "platform/ui/Text.h"

namespace tb {

void ShopItemController::OnEnable() { RefreshLock(); }

void ShopItemController::BtnClick() {
    ShopManager* shop = ShopManager::Instance.Get();
    if (!shop) return;
    // The old frame goes off before the new one comes on. When the same item is pressed twice both
    // are one object, and the other order would leave it hidden.
    MenuParts::SetActive(shop->LockSelelctedImage, false);
    // The press reaches this item through its lock cover, so the pressed
    // button is the item's own object.
    GameObject* frame = MenuParts::Child(&gameObject(), 1);
    MenuParts::SetActive(frame, true);
    shop->LockSelelctedBtn = gameObject();
    shop->LockSelelctedImage = frame;
    if (GameObject* buy = shop->BuyBtn.Get()) {
        buy->SetActive(true);
        if (GameObject* label = MenuParts::Child(buy, 0))
            if (Text* text = label->GetComponent<Text>()) text->text = std::to_string(price);
    }
    if (UiManager* ui = UiManager::Instance.Get()) {
        MenuParts::SetActive(ui->SelelctedEnviromentImage, false);
        MenuParts::SetActive(ui->SelelctedPotImage, false);
    }
}

void ShopItemController::purchase() {
    // An item already unlocked leaves here, before the price check.
    if (isUnlocked) return;
    if (checkPrize())
        checkAndUpdate();
    else
        OfferMoreCoins();
}

}  // namespace tb
