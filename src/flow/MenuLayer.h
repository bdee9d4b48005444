#pragma once
// The surviving menu layer (the main-menu controller's object: coin labels,
// home button), which screens like the loading bar hide while they show, and
// its home button, which the play scene brings on. The controller publishes
// both here; each is empty when there is none.
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace tb {

struct MenuLayer {
    static inline Ref<GameObject> current;
    static inline Ref<GameObject> homeButton;
};

}  // namespace tb
