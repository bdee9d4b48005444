#include "platform/window/Display.h"

#include <SDL.h>

namespace tb {

bool CanShowWindow() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool unseen = !driver || SDL_strcasecmp(driver, "offscreen") == 0 || SDL_strcasecmp(driver, "dummy") == 0;
    // With SDL_VIDEODRIVER set SDL tries only the drivers it names, so a
    // driver it started then was asked for.
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    const bool shown = !unseen || (asked && *asked);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return shown;
}

}  // namespace tb
