#pragma once
// The squeezing stick: pressed, it comes forward into the squishy toy and
// squeezes it; released, it goes back before the toy. Dragging pays a drag
// coin a second.
#include "platform/core/Component.h"

namespace tb {

class StickMaker : public Component {
public:
    static constexpr float kWithinToyZ = -4.4f;
    static constexpr float kBeforeToyZ = -5.44f;
    static constexpr float kMoveTime = 0.5f;

    void OnPointerDown() override;
    void OnPointerDrag() override;
    void OnPointerUp() override;
};

}  // namespace tb
