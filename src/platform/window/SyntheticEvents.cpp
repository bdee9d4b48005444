#include "platform/window/SyntheticEvents.h"

#include <SDL.h>

#include <cmath>

namespace tb {
namespace {

// Any id but SDL's own touch-as-mouse one, which the window path ignores.
constexpr SDL_TouchID kScriptTouchDevice = 1;

}  // namespace

bool PushPointerEvent(void* nativeWindow, int frameWidth, int frameHeight, int fingerId, PointerAction action,
                      Vec2 framePoint) {
    auto* window = static_cast<SDL_Window*>(nativeWindow);
    if (!window || frameWidth <= 0 || frameHeight <= 0) return false;
    int windowWidth = frameWidth, windowHeight = frameHeight;
    SDL_GetWindowSize(window, &windowWidth, &windowHeight);
    // SDL speaks window units; the window path scales them back to frame
    // pixels (a high-density display has fewer units than pixels).
    const float u = framePoint.x / float(frameWidth);
    const float v = 1.f - framePoint.y / float(frameHeight);
    SDL_Event e{};
    if (fingerId == 0) {
        // The mouse reports whole window units: the nearest one.
        const int x = int(std::lround(u * float(windowWidth)));
        const int y = int(std::lround(v * float(windowHeight)));
        if (action == PointerAction::Move) {
            e.type = SDL_MOUSEMOTION;
            e.motion.windowID = SDL_GetWindowID(window);
            e.motion.which = 0;
            e.motion.state = SDL_BUTTON_LMASK;
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.type = action == PointerAction::Down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            e.button.windowID = SDL_GetWindowID(window);
            e.button.which = 0;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = action == PointerAction::Down ? SDL_PRESSED : SDL_RELEASED;
            e.button.clicks = 1;
            e.button.x = x;
            e.button.y = y;
        }
    } else {
        e.type = action == PointerAction::Down ? SDL_FINGERDOWN
                 : action == PointerAction::Move ? SDL_FINGERMOTION
                                                 : SDL_FINGERUP;
        e.tfinger.touchId = kScriptTouchDevice;
        e.tfinger.fingerId = fingerId;
        e.tfinger.x = u;
        e.tfinger.y = v;
        e.tfinger.pressure = action == PointerAction::Up ? 0.f : 1.f;
        e.tfinger.windowID = SDL_GetWindowID(window);
    }
    e.common.timestamp = SDL_GetTicks();
    return SDL_PushEvent(&e) == 1;
}

}  // namespace tb
