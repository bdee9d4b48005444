#pragma once
// On every stirring stick: the stick coming back to its rest marker (tagged
// "Finish") after the last stirring starts the toy's show on the cauldron's
// controller. The controller lets only the first start of a run through.
#include "platform/core/Component.h"

namespace tb {

class Ending : public Component {
public:
    void OnTriggerEnter(Collider& other) override;
};

}  // namespace tb
