#pragma once
// The surviving menu layer (the main-menu controller's object: coin labels,
// home button), which screens like the loading bar hide while they show. The
// controller publishes its object here; empty when there is none.
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace tb {

struct MenuLayer {
    static inline Ref<GameObject> current;
};

}  // namespace tb
