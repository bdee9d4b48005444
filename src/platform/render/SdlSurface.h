#pragma once
// Private to the renderer: where the SDL window's pixels go. On the desktop a
// window of its own, whose drawable SDL reports; in a browser page the page's
// canvas, whose GL is WebGL2 (OpenGL ES 3.0 whatever was asked for) and whose
// pixels the page sets (SdlSurfaceWeb.cpp).
#include <SDL.h>

#include "platform/render/GlContext.h"

namespace tb::detail {

// The GL the surface gives for the one asked for.
GlApi SurfaceApi(GlApi asked);
// Opens the window (flags: SDL_WINDOW_OPENGL and what the options ask).
SDL_Window* OpenSurfaceWindow(const GlContextOptions& options, Uint32 flags);
// Shows the frame drawn since the last call.
void PresentSurface(SDL_Window* window);
// The surface's size in pixels.
void SurfaceDrawableSize(SDL_Window* window, int* width, int* height);

}  // namespace tb::detail
