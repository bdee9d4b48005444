// The windowed context: an SDL2 window (portrait by default, resizable) with a
// GL 3.3 core context (or GLES 3.0, as a phone build would use); in a browser
// page the page's canvas with WebGL2 (SdlSurface.h).
#include <SDL.h>

#include <string>

#include "platform/render/Gl.h"
#include "platform/render/GlContextImpl.h"
#include "platform/render/SdlSurface.h"

namespace tb::detail {
namespace {

// Owns the window, the GL context and one reference on SDL's video subsystem, all acquired by
// CreateSdlContext before construction.
class SdlContext final : public GlContext {
public:
    // The context must already be current, since ReadDriverNames queries GL at once;
    // SDL_GL_CreateContext leaves it so.
    SdlContext(const GlContextOptions& options, SDL_Window* window, SDL_GLContext context)
        : GlContext(false, SurfaceApi(options.api)), window_(window), context_(context) {
        ReadDriverNames();
    }
    ~SdlContext() override {
        // Teardown reverses creation: the context is detached from the thread, then deleted, and
        // only then does its window go.
        SDL_GL_MakeCurrent(window_, nullptr);
        SDL_GL_DeleteContext(context_);
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    void MakeCurrent() override { SDL_GL_MakeCurrent(window_, context_); }
    void Present() override { PresentSurface(window_); }
    void DrawableSize(int* width, int* height) const override { SurfaceDrawableSize(window_, width, height); }
    void WindowSize(int* width, int* height) const override { SDL_GetWindowSize(window_, width, height); }
    void* NativeWindow() const override { return window_; }

private:
    SDL_Window* window_;
    SDL_GLContext context_;
};

}  // namespace

std::unique_ptr<GlContext> CreateSdlContext(const GlContextOptions& options, std::string* error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        *error = std::string("no window could be opened: ") + SDL_GetError();
        return nullptr;
    }
    // SurfaceApi settles the API here and in the constructor, so the attributes, the error text
    // and Api() agree.
    const bool gles = SurfaceApi(options.api) == GlApi::OpenGLES30;
    // SDL reads these attributes while making the window and the context, so they have to be set
    // before OpenSurfaceWindow.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gles ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);  // drawing goes to the renderer's own framebuffer
    SDL_Window* window = OpenSurfaceWindow(options, SDL_WINDOW_OPENGL);
    if (!window) {
        *error = std::string("no window could be opened: ") + SDL_GetError();
        // Each failure path undoes only the steps that succeeded, newest first, and after the
        // message is built, because cleanup calls may replace SDL's error text.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        *error = std::string("no ") + (gles ? "OpenGL ES 3.0" : "OpenGL 3.3 core") +
                 " context for the window: " + SDL_GetError();
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    // Asks for swaps in step with the display's refresh; a refusal does not fail creation.
    SDL_GL_SetSwapInterval(1);
    return std::make_unique<SdlContext>(options, window, context);
}

}  // namespace tb::detail
