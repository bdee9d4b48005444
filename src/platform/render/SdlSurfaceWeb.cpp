// The SDL window in a browser page: the page's canvas (#canvas), drawn with
// WebGL2, which is OpenGL ES 3.0.
//
// The page lays the canvas out (CSS); its pixels are that size times the
// device's pixel ratio, capped so that a 3x phone does not draw nine times the
// pixels of its screen's points (Module.tbMaxPixelRatio, 2 unless the page
// says). SDL is given no high-density flag, so its pointer positions stay in
// CSS pixels, the window's size, while the drawable is the canvas's own pixels,
// checked at every frame so that it follows resizes and turns.
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>

#include "platform/render/SdlSurface.h"

namespace tb::detail {
namespace {

constexpr const char* kCanvas = "#canvas";

EM_JS(double, MaxPixelRatio, (), {
    var cap = Module['tbMaxPixelRatio'];
    return typeof cap === 'number' && cap > 0 ? cap : 2;
});

// Sizes the canvas's pixels to its laid-out size at the capped ratio, and tells
// SDL of a layout change it did not see itself (a bar coming and going).
void FollowCanvas(SDL_Window* window) {
    double cssWidth = 0, cssHeight = 0;
    emscripten_get_element_css_size(kCanvas, &cssWidth, &cssHeight);
    if (cssWidth < 1 || cssHeight < 1) return;  // not laid out (yet): keep what it has
    const double ratio = std::min(emscripten_get_device_pixel_ratio(), MaxPixelRatio());
    const int width = std::max(1, int(std::lround(cssWidth * ratio)));
    const int height = std::max(1, int(std::lround(cssHeight * ratio)));
    int current[2] = {0, 0};
    emscripten_get_canvas_element_size(kCanvas, &current[0], &current[1]);
    if (current[0] != width || current[1] != height) emscripten_set_canvas_element_size(kCanvas, width, height);
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    const int cssW = int(std::lround(cssWidth)), cssH = int(std::lround(cssHeight));
    if (w != cssW || h != cssH) SDL_SetWindowSize(window, cssW, cssH);
}

}  // namespace

GlApi SurfaceApi(GlApi) { return GlApi::OpenGLES30; }

Uint32 SurfaceWindowFlags() { return 0; }

// The browser shows the canvas when the frame returns to it; this only makes
// the next frame's pixels match the canvas's laid-out size.
void PresentSurface(SDL_Window* window) { FollowCanvas(window); }

void SurfaceDrawableSize(SDL_Window* window, int* width, int* height) {
    static bool followed = false;
    if (!followed) {  // the first frame's size, before any Present
        FollowCanvas(window);
        followed = true;
    }
    emscripten_get_canvas_element_size(kCanvas, width, height);
}

}  // namespace tb::detail
