#pragma once
// The OpenGL context the renderer draws with: an SDL2 window with a GL 3.3 core
// context, or, for headless runs, an offscreen context through EGL on Mesa's
// surfaceless platform (no X server needed). Both give the same GL; the
// renderer draws every frame into its own framebuffer either way, so the
// code above this interface never knows which one it has.
#include <memory>
#include <string>
#include <string_view>

namespace tb {

// Which flavour of GL the context speaks. Every shader of the game compiles
// under both; the version line is picked at run time.
enum class GlApi { OpenGL33Core, OpenGLES30 };

struct GlContextOptions {
    bool headless = false;
    int width = 540;  // window size in screen units, or the headless frame in pixels
    int height = 1170;
    std::string title = "Toy Brew";
    bool resizable = true;
    GlApi api = GlApi::OpenGL33Core;
};

class GlContext {
public:
    // Makes a context and makes it current on this thread. On failure returns
    // null and puts the reason (one line) in *error.
    static std::unique_ptr<GlContext> Create(const GlContextOptions& options, std::string* error);

    virtual ~GlContext() = default;
    GlContext(const GlContext&) = delete;
    GlContext& operator=(const GlContext&) = delete;

    bool IsHeadless() const { return headless_; }
    GlApi Api() const { return api_; }
    // "#version 330 core" or "#version 300 es".
    std::string_view GlslVersionLine() const;
    // The driver's own names, for the log ("llvmpipe ...", "4.5 (Core Profile) Mesa ...").
    const std::string& RendererName() const { return rendererName_; }
    const std::string& VersionName() const { return versionName_; }

    virtual void MakeCurrent() = 0;
    // Shows the default framebuffer (window) or does nothing (headless).
    virtual void Present() = 0;
    // Size of the default framebuffer in pixels (window), or the headless frame size.
    virtual void DrawableSize(int* width, int* height) const = 0;
    // Size of the window in the units SDL reports pointer positions in (equal
    // to the drawable size except on high-density displays).
    virtual void WindowSize(int* width, int* height) const { DrawableSize(width, height); }
    // Changes the headless frame size; a window follows its own size instead.
    virtual void SetHeadlessSize(int width, int height) { (void)width, (void)height; }
    // The SDL_Window* of a windowed context, null when headless. Only code in
    // src/platform/ (input) casts it.
    virtual void* NativeWindow() const { return nullptr; }
    // GL name of the framebuffer that Present() shows (0 for a window).
    virtual unsigned DefaultFramebuffer() const { return 0; }

    // Keeps Mesa's driver libraries loaded until the process exits, so that
    // LeakSanitizer can still name them when it reports the few bytes the
    // driver never frees. Test programs call this (or set TB_GL_KEEP_DRIVER=1).
    static void KeepDriverLoaded();

protected:
    GlContext(bool headless, GlApi api) : headless_(headless), api_(api) {}
    // Loads the driver's names once the context is current.
    void ReadDriverNames();

private:
    bool headless_;
    GlApi api_;
    std::string rendererName_;
    std::string versionName_;
};

}  // namespace tb
