/*
 * The disabled tint wins over a press, and the pressed tint needs the pointer still inside.
 */
#include "platform/ui/Selectable.h"

namespace tb {

Color Selectable::CurrentTint() const {
    if (!IsInteractable()) return colors.disabledColor;
    if (pressed_ && pointerInside_) return colors.pressedColor;
    return colors.normalColor;
}

void Selectable::OnDisable() {
    pressed_ = false;
    pointerInside_ = false;
}

}  // namespace tb
