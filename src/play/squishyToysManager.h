#pragma once
// The squishy toys' stage: shows the stick picked in the cauldron.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace tb {

class squishyToysManager : public Component {
public:
    static inline Ref<squishyToysManager> Instance;

    // ---- Scene data ----
    std::vector<Ref<GameObject>> toys;
    std::vector<Ref<GameObject>> sticks;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
};

}  // namespace tb
