/*
 * Opens, sizes and swaps the desktop SDL window that GL draws into, and gives back the asked GL
 * version unchanged.
 */
#include "platform/render/SdlSurface.h"

namespace tb::detail {

GlApi SurfaceApi(GlApi asked) { return asked; }

SDL_Window* OpenSurfaceWindow(const GlContextOptions& options, Uint32 flags) {
    // The drawable may then have more pixels than options.width by options.height, so
    // SurfaceDrawableSize asks SDL for it.
    flags |= SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    return SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                            options.height, flags);
}

void PresentSurface(SDL_Window* window) { SDL_GL_SwapWindow(window); }

void SurfaceDrawableSize(SDL_Window* window, int* width, int* height) { SDL_GL_GetDrawableSize(window, width, height); }

}  // namespace tb::detail
