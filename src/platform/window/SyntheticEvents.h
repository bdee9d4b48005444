#pragma once
// Pointer events made by the program itself (a script driving a window) and
// put in SDL's event queue, so that they reach the game through the same
// window event path as a player's: finger 0 as the left mouse button, other
// fingers as touch-screen fingers.
#include "platform/core/Input.h"

namespace tb {

// Queues one pointer event at `framePoint` (pixels of the drawn frame,
// bottom-left origin) of the SDL window `nativeWindow`, whose frame is
// `frameWidth` x `frameHeight` pixels. The next WindowEvents::Pump reads it.
// Returns false when SDL refused the event (its queue full, events filtered).
bool PushPointerEvent(void* nativeWindow, int frameWidth, int frameHeight, int fingerId, PointerAction action,
                      Vec2 framePoint);

}  // namespace tb
