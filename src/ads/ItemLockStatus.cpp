/*
 * Carries a lock from press to stored unlock: the button's listener asks the ads facade for a
 * video, the reward callback calls UnlockItem, and that writes the preference OnEnable reads in a
 * later run. Both callbacks hold a Ref and test it, since they can outlive the lock. The key comes
 * from the virtual LockKey, so a subclass changes only that.
 */
#include "ads/ItemLockStatus.h"

#include <memory>

#include "ads/AdsManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/services/PlayerPrefs.h"
#include "platform/ui/Button.h"

namespace tb {

std::string ItemLockStatus::LockKey() const { return gameObject().name; }

void ItemLockStatus::OnEnable() {
    if (isItemUnlocked) {
        gameObject().SetActive(false);
        return;
    }
    ListenToButton();
    if (PlayerPrefs::GetInt(LockKey()) > 0) {
        isItemUnlocked = true;
        gameObject().SetActive(false);
    }
}

void ItemLockStatus::ListenToButton() {
    Button* button = gameObject().GetComponent<Button>();
    // The remembered button bars a second listener, which would ask for two videos on one press.
    if (!button || _itemButton.Get() == button) return;
    Ref<ItemLockStatus> self(this);
    _itemButton = button;
    listener_ = button->onClick.AddListener([self] {
        if (self) self->ShowRewardAd();
    });
}

void ItemLockStatus::ShowRewardAd() {
    AdsManager* ads = AdsManager::Instance.Get();
    if (!ads) return;
    Ref<ItemLockStatus> self(this);
    // Each request grants once; an older request's reward still counts (its
    // video was watched), but never twice.
    auto granted = std::make_shared<bool>(false);
    ads->ShowRewardAd([self, granted](const std::string& text) {
        if (*granted || !self) return;  // once per request, and never for a lock that is gone
        *granted = true;
        self->UnlockItem(text);
    });
}

void ItemLockStatus::UnlockItem(const std::string& /*callbackText*/) {
    const std::string key = LockKey();
    // Stored before the flag and overlay change, so a failed write leaves both untouched.
    if (!PlayerPrefs::SetInts({{key, 1}})) {
        Log::Warning("ItemLockStatus : the unlock of " + key + " could not be stored; the item stays locked.");
        return;
    }
    isItemUnlocked = true;
    gameObject().SetActive(false);
}

}  // namespace tb
