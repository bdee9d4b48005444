// The windowed context in a browser page: SDL's window is the page's canvas
// (#canvas) and its GL is WebGL2, which is OpenGL ES 3.0 whatever was asked for.
//
// The page lays the canvas out (CSS); its pixels are that size times the
// device's pixel ratio, capped so that a 3x phone does not draw nine times the
// pixels of its screen's points (Module.tbMaxPixelRatio, 2 unless the page
// says). SDL is given no high-density flag, so its pointer positions stay in
// CSS pixels, the window size; the drawable is the canvas's own pixels, checked
// at every frame so it follows resizes and turns.
#include <SDL.h>
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/render/Gl.h"
#include "platform/render/GlContextImpl.h"

namespace tb::detail {
namespace {

constexpr const char* kCanvas = "#canvas";

EM_JS(double, MaxPixelRatio, (), {
    var cap = Module['tbMaxPixelRatio'];
    return typeof cap === 'number' && cap > 0 ? cap : 2;
});

class WebCanvasContext final : public GlContext {
public:
    WebCanvasContext(SDL_Window* window, SDL_GLContext context)
        : GlContext(false, GlApi::OpenGLES30), window_(window), context_(context) {
        FollowCanvas();
        ReadDriverNames();
    }
    ~WebCanvasContext() override {
        SDL_GL_MakeCurrent(window_, nullptr);
        SDL_GL_DeleteContext(context_);
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    void MakeCurrent() override { SDL_GL_MakeCurrent(window_, context_); }
    // The browser shows the canvas when the frame returns to it; this only
    // makes the next frame's pixels match the canvas's laid-out size.
    void Present() override { FollowCanvas(); }
    void DrawableSize(int* width, int* height) const override {
        emscripten_get_canvas_element_size(kCanvas, width, height);
    }
    void WindowSize(int* width, int* height) const override { SDL_GetWindowSize(window_, width, height); }
    void* NativeWindow() const override { return window_; }

private:
    void FollowCanvas() {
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
        SDL_GetWindowSize(window_, &w, &h);
        const int cssW = int(std::lround(cssWidth)), cssH = int(std::lround(cssHeight));
        // SDL learns of most resizes itself; one made by the page's own layout
        // (a bar coming and going) it is told of here.
        if (w != cssW || h != cssH) SDL_SetWindowSize(window_, cssW, cssH);
    }

    SDL_Window* window_;
    SDL_GLContext context_;
};

}  // namespace

std::unique_ptr<GlContext> CreateSdlContext(const GlContextOptions& options, std::string* error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        *error = std::string("no canvas could be drawn on: ") + SDL_GetError();
        return nullptr;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);  // drawing goes to the renderer's own framebuffer
    Uint32 flags = SDL_WINDOW_OPENGL;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    SDL_Window* window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          options.width, options.height, flags);
    if (!window) {
        *error = std::string("no canvas could be drawn on: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        *error = std::string("no WebGL2 context for the canvas: ") + SDL_GetError();
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    return std::make_unique<WebCanvasContext>(window, context);
}

}  // namespace tb::detail
