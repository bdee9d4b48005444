/*
 * Waits in a routine, then looks the button up, so one published meanwhile is found.
 */
#include "flow/ShowHomeButton.h"

#include "flow/MenuLayer.h"

namespace tb {

void ShowHomeButton::Start() { StartRoutine(Show()); }

Routine ShowHomeButton::Show() {
    co_await Seconds(kDelay);
    if (GameObject* home = MenuLayer::homeButton.Get()) home->SetActive(true);
}

}  // namespace tb
