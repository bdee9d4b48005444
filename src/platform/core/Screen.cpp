/*
 * Keeps one process-wide record of the screen's size and sleep time-out, built with its defaults
 * on first use, which the getters read and the setters overwrite.
 */
#include "platform/core/Screen.h"

#include <string>

#include "platform/core/Log.h"

namespace tb {
namespace {

struct ScreenState {
    int width = Screen::kDefaultWidth;
    int height = Screen::kDefaultHeight;
    int sleepTimeout = Screen::kSystemSetting;
};

ScreenState& State() {
    static ScreenState state;
    return state;
}

}  // namespace

int Screen::Width() { return State().width; }
int Screen::Height() { return State().height; }

bool Screen::SetSize(int width, int height) {
    // Both sides are checked before either is stored, so a refused 0 x 800 cannot leave half a
    // change behind.
    if (width < 1 || height < 1) {
        Log::Warning("Screen: ignoring size " + std::to_string(width) + " x " + std::to_string(height) +
                     " (both must be at least 1 pixel)");
        return false;
    }
    State().width = width;
    State().height = height;
    return true;
}

int Screen::SleepTimeout() { return State().sleepTimeout; }
void Screen::SetSleepTimeout(int timeout) { State().sleepTimeout = timeout; }

}  // namespace tb
