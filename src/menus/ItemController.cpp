/*
 * Ties a lockable item to its button: enabling registers purchase as the press handler while the
 * item is locked, and a successful purchase, a later unlocked enable or destruction removes it.
 */
#include "menus/ItemController.h"

#include "platform/ui/Button.h"

namespace tb {

void ItemController::OnEnable() {
    if (!RefreshLock()) {
        StopListening();
        return;
    }
    // A nonzero number means the handler is already registered; adding another would run purchase
    // twice per press.
    if (listener_) return;
    if (Button* button = gameObject().GetComponent<Button>()) {
        Ref<ItemController> self = this;
        listener_ = button->onClick.AddListener([self] {
            if (self) self->purchase();
        });
    }
}

void ItemController::OnDestroy() { StopListening(); }

void ItemController::purchase() {
    if (isUnlocked) return;
    if (checkPrize()) {
        checkAndUpdate();
        StopListening();
    } else {
        OfferMoreCoins();
    }
}

void ItemController::StopListening() {
    if (!listener_) return;
    if (Button* button = gameObject().GetComponent<Button>()) button->onClick.RemoveListener(listener_);
    listener_ = 0;
}

}  // namespace tb
