/*
 * Drains SDL's queue on each Pump and hands mouse and touch input to Input as pointer events, with
 * a copy to the recorder if one is set. A finger's press claims a small id through ClaimFinger,
 * its motion and release find that id through FingerId, and the release or a loss of focus frees
 * it. The claimed ids and mouseDown_ outlive a call, so a press can span many frames and mouse and
 * fingers can share id 0.
 */
#include "platform/window/WindowEvents.h"

#include <SDL.h>

#include <algorithm>
#include <iterator>

#include "platform/core/Input.h"
#include "platform/core/World.h"
#include "platform/window/TouchRecorder.h"

namespace tb {

int WindowEvents::FingerId(long long sdlFinger) const {
    // A release clears only fingerUsed_ and leaves the old SDL id in fingers_, so the flag must be
    // tested too, or a finger long gone would still match.
    for (int i = 0; i < kMaxFingers; ++i)
        if (fingerUsed_[i] && fingers_[i] == sdlFinger) return i;
    return -1;
}

int WindowEvents::ClaimFinger(long long sdlFinger) {
    // A second press from a finger already held gets its old id back rather than a second slot.
    if (int held = FingerId(sdlFinger); held >= 0) return held;
    for (int i = mouseDown_ ? 1 : 0; i < kMaxFingers; ++i)
        if (!fingerUsed_[i]) {
            fingerUsed_[i] = true;
            fingers_[i] = sdlFinger;
            return i;
        }
    // A finger turned away here stays unknown: FingerId finds nothing for it, so its motion and
    // release are dropped as well.
    return -1;
}

bool WindowEvents::Pump(void* nativeWindow, int frameWidth, int frameHeight) {
    auto* window = static_cast<SDL_Window*>(nativeWindow);
    int windowWidth = frameWidth, windowHeight = frameHeight;
    if (window) SDL_GetWindowSize(window, &windowWidth, &windowHeight);
    // Mouse positions come in window units, which can be coarser than frame pixels. With an 800 x
    // 600 window and a 1600 x 1200 frame both factors are 2, so mouse (100, 100) becomes (200,
    // 1000). A window size of zero falls back to 1.
    const float sx = windowWidth > 0 ? float(frameWidth) / float(windowWidth) : 1.f;
    const float sy = windowHeight > 0 ? float(frameHeight) / float(windowHeight) : 1.f;
    auto fromWindow = [&](int x, int y) { return Vec2(float(x) * sx, float(frameHeight) - float(y) * sy); };
    // SDL's touch positions are fractions of the window, so they scale by the frame alone: y 0.25
    // in a 1200-high frame gives 900.
    auto fromTouch = [&](float x, float y) { return Vec2(x * float(frameWidth), (1.f - y) * float(frameHeight)); };
    auto inject = [this](int id, PointerAction action, Vec2 position) {
        Input::Inject(id, action, position);
        if (recorder_) recorder_->Note(id, action, position);
    };

    bool open = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                // The loop carries on after a quit, so events queued behind it are still
                // delivered.
                open = false;
                break;
            case SDL_MOUSEBUTTONDOWN:
                // SDL can also report a touch as a mouse event; those are dropped, or one finger
                // would press twice.
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                // Id 0 belongs to a finger while one is down.
                if (std::find(std::begin(fingerUsed_), std::end(fingerUsed_), true) != std::end(fingerUsed_)) break;
                mouseDown_ = true;
                inject(0, PointerAction::Down, fromWindow(e.button.x, e.button.y));
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
                inject(0, PointerAction::Move, fromWindow(e.motion.x, e.motion.y));
                break;
            case SDL_MOUSEBUTTONUP:
                // A press refused because a finger was down left mouseDown_ false, so its release
                // ends here and can't lift the finger that holds id 0.
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown_) break;
                mouseDown_ = false;
                inject(0, PointerAction::Up, fromWindow(e.button.x, e.button.y));
                break;
            case SDL_FINGERDOWN:
                if (int id = ClaimFinger(e.tfinger.fingerId); id >= 0) {
                    fingerAt_[id] = fromTouch(e.tfinger.x, e.tfinger.y);
                    inject(id, PointerAction::Down, fingerAt_[id]);
                }
                break;
            case SDL_FINGERMOTION:
                if (int id = FingerId(e.tfinger.fingerId); id >= 0) {
                    fingerAt_[id] = fromTouch(e.tfinger.x, e.tfinger.y);
                    inject(id, PointerAction::Move, fingerAt_[id]);
                }
                break;
            case SDL_FINGERUP:
                if (int id = FingerId(e.tfinger.fingerId); id >= 0) {
                    inject(id, PointerAction::Up, fromTouch(e.tfinger.x, e.tfinger.y));
                    fingerUsed_[id] = false;
                }
                break;
            case SDL_WINDOWEVENT: {
                // A hidden window (a browser tab put away, a minimised window)
                // has lost the player as surely as one that lost the focus.
                const auto ev = e.window.event;
                const bool lost = ev == SDL_WINDOWEVENT_FOCUS_LOST || ev == SDL_WINDOWEVENT_HIDDEN;
                const bool gained = ev == SDL_WINDOWEVENT_FOCUS_GAINED || ev == SDL_WINDOWEVENT_SHOWN;
                if (lost) {
                    // Window events carry no pointer position, so the mouse is cancelled at
                    // Input's position and each finger at its last one in fingerAt_.
                    if (mouseDown_) inject(0, PointerAction::Cancel, Input::mousePosition());
                    mouseDown_ = false;
                    for (int id = 0; id < kMaxFingers; ++id)
                        if (fingerUsed_[id]) {
                            inject(id, PointerAction::Cancel, fingerAt_[id]);
                            fingerUsed_[id] = false;
                        }
                }
                // Hiding a window can send both a hidden and a focus-lost event; the comparison
                // with focused_ tells the world once. The cancels above go out before that call.
                if ((lost || gained) && gained != focused_) {
                    focused_ = gained;
                    if (World* world = World::Current()) world->SendApplicationFocus(gained);
                }
                break;
            }
            default:
                break;
        }
    }
    return open;
}

}  // namespace tb
