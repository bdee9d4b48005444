/*
 * Turns a release on the button into a click, if it is still interactable.
 */
#include "platform/ui/Button.h"

namespace tb {

void Button::OnRelease(bool onSelf) {
    if (onSelf && IsInteractable()) onClick.Invoke();
}

}  // namespace tb
