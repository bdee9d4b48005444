#pragma once
// On the menu layer's countdown panel: each time the panel opens it counts
// "2", "1", "0" a second apart on its label, then asks the ads facade for an
// interstitial and closes its panel. The count runs on when the panel is
// closed early; opening it again starts a fresh count.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace tb {

class Text;

class InGameAdCaller : public Component {
public:
    Ref<Text> Count;   // the label that shows the seconds left (scene data)
    int Counter = 3;   // seconds left

    void OnEnable() override;

private:
    Routine Loader();
    RoutineId loader_ = 0;
};

}  // namespace tb
