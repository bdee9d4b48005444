#pragma once
// Pointer and touch input. The window (SDL mouse and finger events) and the
// script runner feed events in; the input system turns them into this frame's
// state at the start of each frame. The mouse is finger 0. Positions are in
// pixels with the origin at the bottom-left of the screen.
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/World.h"

namespace tb {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// A finger (or the mouse) as the input system reports it this frame. Named apart
// from the squeeze model's Touch, which is a press on a soft toy.
struct PointerTouch {
    int fingerId = 0;
    Vec2 position{0.f};
    Vec2 deltaPosition{0.f};
    TouchPhase phase = TouchPhase::Began;
};

enum class PointerAction { Down, Move, Up, Cancel };

namespace Input {
// ---- This frame's state ----
// The primary pointer is mouse button 0 or the first finger down.
bool GetMouseButtonDown(int button);  // pressed this frame
bool GetMouseButtonUp(int button);    // released this frame
bool GetMouseButton(int button);      // held
Vec2 mousePosition();
int touchCount();
// Touch by index in [0, touchCount()); an empty touch for a bad index.
PointerTouch GetTouch(int index);

// ---- Feeding events (window, script runner, tests) ----
// Queues an event for the next frame. Finger ids are small non-negative
// integers; the mouse is 0.
void Inject(int fingerId, PointerAction action, Vec2 position);
// Forgets every pointer and queued event (scene tests, focus loss).
void Reset();
}  // namespace Input

// Applies the queued events at the start of each frame.
class InputSystem : public EngineSystem {
public:
    void OnInput(World&) override;
};

}  // namespace tb
