// The headless context: EGL on Mesa's surfaceless platform, no surface at all.
// The renderer draws into its own framebuffer object, which is what makes a
// context without any surface usable.
#include <epoxy/egl.h>

#include <cstdio>
#include <string>

#include "platform/render/Gl.h"
#include "platform/render/GlContextImpl.h"

namespace tb::detail {
namespace {

// The display is shared by every context of the process; eglTerminate would
// pull it from under the others, so it is terminated with the last one.
struct SharedDisplay {
    EGLDisplay display = EGL_NO_DISPLAY;
    // Counts living contexts plus any being created; whoever brings it to 0 terminates the
    // display.
    int users = 0;
};
SharedDisplay& Display() {
    static SharedDisplay d;
    return d;
}

std::string EglErrorText(const char* what) {
    char code[16];
    // eglGetError reports on the latest EGL call of this thread and resets it, so this must run
    // before any other EGL call.
    std::snprintf(code, sizeof code, "0x%04x", unsigned(eglGetError()));
    return std::string(what) + " failed (EGL error " + code + ")";
}

class EglContext final : public GlContext {
public:
    // The context must already be current, as ReadDriverNames asks GL for its strings.
    EglContext(const GlContextOptions& options, EGLContext context)
        : GlContext(true, options.api), context_(context), width_(options.width), height_(options.height) {
        ReadDriverNames();
    }
    ~EglContext() override {
        SharedDisplay& d = Display();
        // EGL puts off destroying a context that is still current, so it is released first.
        // Another context that is current stays so.
        if (eglGetCurrentContext() == context_) {
            eglMakeCurrent(d.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        }
        eglDestroyContext(d.display, context_);
        if (--d.users == 0) {
            eglTerminate(d.display);
            // Lets the next OpenDisplay start afresh instead of returning the terminated display.
            d.display = EGL_NO_DISPLAY;
        }
    }
    void MakeCurrent() override {
        eglMakeCurrent(Display().display, EGL_NO_SURFACE, EGL_NO_SURFACE, context_);
    }
    void Present() override {}
    void DrawableSize(int* width, int* height) const override {
        *width = width_;
        *height = height_;
    }
    void SetHeadlessSize(int width, int height) override {
        // A size with a zero or negative side is ignored and the former one kept.
        if (width > 0 && height > 0) {
            width_ = width;
            height_ = height;
        }
    }

private:
    EGLContext context_;
    int width_;
    int height_;
};

// Opens the shared display once and does not touch the user count. The display is stored only
// after eglInitialize succeeds, so a failed attempt can be repeated.
bool OpenDisplay(std::string* error) {
    SharedDisplay& d = Display();
    if (d.display != EGL_NO_DISPLAY) return true;
    EGLDisplay display = EGL_NO_DISPLAY;
    // Null when EGL has no client extensions, and then the platform lookup is skipped.
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (clientExtensions && epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_MESA_platform_surfaceless")) {
        auto getPlatformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (getPlatformDisplay) {
            display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        }
    }
    if (display == EGL_NO_DISPLAY) {
        *error = "no EGL display on Mesa's surfaceless platform (EGL_MESA_platform_surfaceless missing)";
        return false;
    }
    EGLint major = 0, minor = 0;
    if (!eglInitialize(display, &major, &minor)) {
        *error = EglErrorText("eglInitialize");
        return false;
    }
    d.display = display;
    return true;
}

}  // namespace

std::unique_ptr<GlContext> CreateEglContext(const GlContextOptions& options, std::string* error) {
    if (!OpenDisplay(error)) return nullptr;
    SharedDisplay& d = Display();
    // Counted before anything can fail, so that fail can always give one back. A failed first
    // context closes the display; a failed later one leaves it open for the others.
    ++d.users;
    auto fail = [&](std::string text) -> std::unique_ptr<GlContext> {
        *error = std::move(text);
        if (--d.users == 0) {
            eglTerminate(d.display);
            d.display = EGL_NO_DISPLAY;
        }
        return nullptr;
    };

    const bool gles = options.api == GlApi::OpenGLES30;
    // Sets which API eglCreateContext makes a context for on this thread, so it must come before
    // that call.
    if (!eglBindAPI(gles ? EGL_OPENGL_ES_API : EGL_OPENGL_API)) return fail(EglErrorText("eglBindAPI"));
    if (!epoxy_has_egl_extension(d.display, "EGL_KHR_surfaceless_context")) {
        return fail("the EGL display cannot make a context current without a surface");
    }

    EGLConfig config = nullptr;
    // The surface type is spelled out because EGL's default asks for window support, which a
    // config on a surfaceless display need not have.
    const EGLint configAttributes[] = {EGL_RENDERABLE_TYPE, gles ? EGL_OPENGL_ES3_BIT : EGL_OPENGL_BIT,
                                       EGL_SURFACE_TYPE,    EGL_DONT_CARE, EGL_NONE};
    EGLint count = 0;
    // eglChooseConfig can succeed with no match, hence the count test. Without a config, a context
    // can still be made if the display allows config-less ones.
    if (!eglChooseConfig(d.display, configAttributes, &config, 1, &count) || count < 1) {
        if (!epoxy_has_egl_extension(d.display, "EGL_KHR_no_config_context")) {
            return fail("no EGL configuration for " + std::string(gles ? "OpenGL ES 3.0" : "OpenGL 3.3"));
        }
        config = EGL_NO_CONFIG_KHR;
    }

    // For GLES the fifth entry is EGL_NONE, which ends the list at version 3.0; the profile bit
    // behind it is not read. Desktop GL reads on and asks for 3.3 core.
    EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION,
                                  3,
                                  EGL_CONTEXT_MINOR_VERSION,
                                  gles ? 0 : 3,
                                  gles ? EGL_NONE : EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                  EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                  EGL_NONE};
    EGLContext context = eglCreateContext(d.display, config, EGL_NO_CONTEXT, contextAttributes);
    if (context == EGL_NO_CONTEXT) return fail(EglErrorText("eglCreateContext"));
    if (!eglMakeCurrent(d.display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
        // The text is built first, as eglDestroyContext would replace the error code.
        std::string text = EglErrorText("eglMakeCurrent");
        eglDestroyContext(d.display, context);
        return fail(text);
    }
    return std::make_unique<EglContext>(options, context);
}

}  // namespace tb::detail
