#pragma once
// The way home from the cauldron and the play scene: the loading screen,
// which then opens the main menu.

namespace tb {

void GoHomeThroughLoading();

}  // namespace tb
