#include "platform/render/SdlSurface.h"

namespace tb::detail {

GlApi SurfaceApi(GlApi asked) { return asked; }

Uint32 SurfaceWindowFlags() { return SDL_WINDOW_ALLOW_HIGHDPI; }

void PresentSurface(SDL_Window* window) { SDL_GL_SwapWindow(window); }

void SurfaceDrawableSize(SDL_Window* window, int* width, int* height) { SDL_GL_GetDrawableSize(window, width, height); }

}  // namespace tb::detail
