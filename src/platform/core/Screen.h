#pragma once
// The screen the game draws on: its size in pixels and how long the device
// may sit idle before it sleeps. Headless runs set the size from the command
// line; the window sets it whenever it changes size.

namespace tb {

namespace Screen {
// Headless default: a tall phone held upright.
inline constexpr int kDefaultWidth = 1080;
inline constexpr int kDefaultHeight = 2340;
// Sleep time-out values: never sleep while the game runs, or leave it to the
// device's own setting (the default).
inline constexpr int kNeverSleep = -1;
inline constexpr int kSystemSetting = -2;

// Width and height of the screen in pixels.
int Width();
int Height();
// Sets both; values below 1 are refused with a warning and leave the size as
// it was. Returns whether the size was taken.
bool SetSize(int width, int height);

// The sleep time-out: kNeverSleep, kSystemSetting, or seconds of idle time.
int SleepTimeout();
void SetSleepTimeout(int timeout);
}  // namespace Screen

}  // namespace tb
