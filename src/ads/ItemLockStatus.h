#pragma once
// A lock overlay on an item that the player unlocks for good by watching a
// rewarded video: a press on the overlay's button asks the facade for one,
// and the reward stores 1 under the item's key and hides the overlay. The
// key is the overlay object's name, so two overlays of one name unlock
// together; a stored value above 0 means unlocked in every later run.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace tb {

class Button;

class ItemLockStatus : public Component {
public:
    bool isItemUnlocked = false;

    // Hides an unlocked overlay; a locked one listens to its button (once,
    // however often it is enabled) and checks the stored key.
    void OnEnable() override;
    // Makes a press on the button of this object ask for the video; once,
    // however often it is called (scene data may call it before the overlay
    // is first enabled, so a closed shop's locks are wired too).
    void ListenToButton();
    // Asks for a rewarded video whose reward unlocks the item.
    void ShowRewardAd();
    // Stores the unlock and hides the overlay. A store that cannot keep it
    // leaves the item locked, so what shows is what the next launch knows.
    void UnlockItem(const std::string& callbackText);

    // The preference key of the item.
    virtual std::string LockKey() const;

protected:
    Ref<Button> _itemButton;

private:
    int listener_ = 0;
};

}  // namespace tb
