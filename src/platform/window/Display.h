#pragma once
// Whether this machine has a screen to show the game's window on.
namespace tb {

// True when a window opened now would be seen: SDL's video starts, with a
// driver that puts windows on a screen. With no screen to reach, SDL falls
// back to its offscreen or dummy driver, whose windows are drawn and never
// seen; those count only when SDL_VIDEODRIVER asks for them (runs that try
// the window path on a machine without a screen).
bool CanShowWindow();

}  // namespace tb
