#pragma once
// The countdown before an interstitial: from the moment its panel opens the
// label is blank for a second (the panel's title says "Ad break"), then shows
// "2", "1", "0" a second apart; at 0 the interstitial is asked
// for and the panel hides itself. The waits go on while the panel is hidden,
// so a countdown always ends in its request; opening the panel again
// restarts it, and only the newest countdown asks.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace tb {

class Text;

class InGameAdCaller : public Component {
public:
    Ref<Text> Count;
    int Counter = 3;

    void OnEnable() override;
    // One second of the countdown, then the next, until 0.
    Routine Loader();

private:
    RoutineId running_ = 0;
};

}  // namespace tb
