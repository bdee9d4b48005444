/*
 * Chooses between the EGL and the SDL context by the headless option, and holds what both share:
 * the GLSL version line and the driver's names.
 */
#include "platform/render/GlContext.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/Log.h"
#include "platform/render/Gl.h"
#include "platform/render/GlContextImpl.h"

namespace tb {

std::unique_ptr<GlContext> GlContext::Create(const GlContextOptions& options, std::string* error) {
    // Kept local so that a creator always has a string to write to, even when the caller passes a
    // null error.
    std::string reason;
    std::unique_ptr<GlContext> context = options.headless ? detail::CreateEglContext(options, &reason)
                                                          : detail::CreateSdlContext(options, &reason);
    if (context) {
        const char* keep = std::getenv("TB_GL_KEEP_DRIVER");
        // Any value but exactly "0" counts, even an empty one. This follows creation because only
        // libraries already loaded get pinned.
        if (keep && std::strcmp(keep, "0") != 0) KeepDriverLoaded();
    } else if (error) {
        *error = reason;
    }
    return context;
}

std::string_view GlContext::GlslVersionLine() const {
    return api_ == GlApi::OpenGLES30 ? "#version 300 es" : "#version 330 core";
}

void GlContext::ReadDriverNames() {
    auto text = [](GLenum name) {
        const GLubyte* s = glGetString(name);
        return s ? std::string(reinterpret_cast<const char*>(s)) : std::string();
    };
    rendererName_ = text(GL_RENDERER);
    versionName_ = text(GL_VERSION);
}

}  // namespace tb
