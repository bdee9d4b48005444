#pragma once
// The haptic tap behind every press the game acknowledges, and the plain click
// sound. Each scene that pulses carries one; a later duplicate removes itself.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace tb {

class vibratoins : public Component {
public:
    static inline Ref<vibratoins> Instance;

    vibratoins();
    void Awake() override;

    // One light-impact haptic, unless vibration is switched off. It needs no
    // state of the object, so it answers between two scenes' services too.
    static void Vibrate();
    // The sound manager's `click` through PlaySingle; no haptic.
    void clickSound();
};

}  // namespace tb
