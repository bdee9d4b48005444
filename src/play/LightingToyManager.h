#pragma once
// The lighting toys' stage: shows the stick picked in the cauldron.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace tb {

class LightingToyManager : public Component {
public:
    static inline Ref<LightingToyManager> Instance;

    // ---- Scene data ----
    std::vector<Ref<GameObject>> toys;
    std::vector<Ref<GameObject>> sticks;  // one per stick of the cauldron's first shelf

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
};

// Activates entry GameManager::sticks of `sticks`; stick 0, with a warning,
// for a pick the list has no entry for.
void ShowPickedStick(const std::vector<Ref<GameObject>>& sticks, const char* stage);

}  // namespace tb
