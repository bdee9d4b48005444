// The SDL window in a browser page: the page's canvas (#canvas), drawn with
// WebGL2, which is OpenGL ES 3.0.
//
// The page owns the canvas's pixels: it sets canvas.width and height (its
// laid-out size times the device's pixel ratio, capped, or the --width and
// --height it passes) and changes them when the window is resized or turned.
// The game reads that size for every frame and never sets it. SDL is given
// neither the resizable nor the high-density flag, so it leaves the canvas
// alone after opening, and the size it sets when it opens is put back. Its
// pointer positions are in its window's units, which the input scales to the
// canvas's pixels, whatever that size is.
#include <emscripten/html5.h>

#include "platform/render/SdlSurface.h"

namespace tb::detail {
namespace {

constexpr const char* kCanvas = "#canvas";

}  // namespace

GlApi SurfaceApi(GlApi) { return GlApi::OpenGLES30; }

SDL_Window* OpenSurfaceWindow(const GlContextOptions& options, Uint32 flags) {
    int width = 0, height = 0;
    emscripten_get_canvas_element_size(kCanvas, &width, &height);
    SDL_Window* window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          options.width, options.height, flags);
    if (window && width > 0 && height > 0) emscripten_set_canvas_element_size(kCanvas, width, height);
    return window;
}

// The browser shows the canvas when the frame returns to it.
void PresentSurface(SDL_Window*) {}

void SurfaceDrawableSize(SDL_Window*, int* width, int* height) {
    emscripten_get_canvas_element_size(kCanvas, width, height);
}

}  // namespace tb::detail
