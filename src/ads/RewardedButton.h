#pragma once
// The same lock overlay as ItemLockStatus with its key given in the scene
// data (prefName) instead of taken from the object's name.
#include <string>

#include "ads/ItemLockStatus.h"

namespace tb {

class RewardedButton : public ItemLockStatus {
public:
    std::string prefName;

    std::string LockKey() const override { return prefName; }
};

}  // namespace tb
