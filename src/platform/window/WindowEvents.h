#pragma once
// The window's events: SDL's mouse and finger events become pointer events of
// the game's input, in pixels of the drawn frame with the origin at the
// bottom-left. A finger gets the lowest id no other finger holds, from 0, so
// four fingers on a touchscreen are ids 0 to 3: the four touch slots of a
// squishy toy. The mouse is id 0 too, taken only while no finger is down; a
// finger that comes while the mouse is held starts at 1. Losing the focus
// cancels the mouse and every held finger: their releases go to another
// window, and a press held for good would leave a toy dented for good.
#include "platform/core/Math.h"

namespace tb {

class TouchRecorder;

class WindowEvents {
public:
    // Every pointer event handed to the input is also noted here (nothing: none).
    void RecordInto(TouchRecorder* recorder) { recorder_ = recorder; }

    // Reads every waiting event. `nativeWindow` is the SDL window; the frame
    // is `frameWidth` x `frameHeight` pixels. Returns false once the player
    // has asked to close the window.
    bool Pump(void* nativeWindow, int frameWidth, int frameHeight);

private:
    static constexpr int kMaxFingers = 10;
    // The lowest free id, or -1 when every id is held.
    int ClaimFinger(long long sdlFinger);
    // The id this SDL finger holds, or -1.
    int FingerId(long long sdlFinger) const;

    long long fingers_[kMaxFingers] = {};  // SDL finger id of each small id
    bool fingerUsed_[kMaxFingers] = {};
    Vec2 fingerAt_[kMaxFingers] = {};  // where each held finger was last seen
    bool mouseDown_ = false;
    bool focused_ = true;  // a window opens focused: a gain without a loss is no news
    TouchRecorder* recorder_ = nullptr;
};

}  // namespace tb
