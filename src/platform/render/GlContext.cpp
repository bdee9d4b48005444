/*
 * Chooses the windowed or headless context and holds what both share: the GLSL version line, the
 * driver's names, the pinning of driver libraries and GL error logging. The backends make their
 * context current before constructing the object, because their constructors call ReadDriverNames.
 */
#include "platform/render/GlContext.h"

#include <dlfcn.h>
#include <link.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/render/Gl.h"
#include "platform/render/GlContextImpl.h"

namespace tb {

std::unique_ptr<GlContext> GlContext::Create(const GlContextOptions& options, std::string* error) {
    // The caller's error may be null, but the backends write through theirs unchecked, so they get
    // this local string.
    std::string reason;
    std::unique_ptr<GlContext> context = options.headless ? detail::CreateEglContext(options, &reason)
                                                          : detail::CreateSdlContext(options, &reason);
    if (context) {
        const char* keep = std::getenv("TB_GL_KEEP_DRIVER");
        // Done after creation, when the driver's libraries are loaded and can be found.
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

namespace {

// Parts of Mesa's file names; every loaded library whose name holds one is pinned.
constexpr const char* kDriverLibraries[] = {"swrast_dri", "_dri.so", "libEGL_mesa", "libGLX_mesa",
                                            "libglapi",   "libgallium", "libLLVM"};

int CollectDriver(struct dl_phdr_info* info, size_t, void* data) {
    auto* paths = static_cast<std::vector<std::string>*>(data);
    // Returning 0 keeps the iteration going; entries without a name cannot be reopened by path.
    if (!info->dlpi_name || !*info->dlpi_name) return 0;
    for (const char* part : kDriverLibraries) {
        if (std::strstr(info->dlpi_name, part)) {
            paths->emplace_back(info->dlpi_name);
            // One match is enough: "swrast_dri.so" holds two of the parts and would be listed
            // twice.
            break;
        }
    }
    return 0;
}

}  // namespace

void GlContext::KeepDriverLoaded() {
    std::vector<std::string> paths;
    dl_iterate_phdr(CollectDriver, &paths);
    for (const std::string& path : paths) {
        // Already loaded: RTLD_NOLOAD only adds the no-delete mark (and one
        // reference, which is never dropped on purpose).
        dlopen(path.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
    }
}

namespace gl {

bool CheckError(const char* where) {
    GLenum e = glGetError();
    if (e == GL_NO_ERROR) return true;
    // Drains further pending errors so they are not blamed on the next caller; only the first code
    // is logged.
    while (glGetError() != GL_NO_ERROR) {
    }
    char code[16];
    std::snprintf(code, sizeof code, "0x%04x", unsigned(e));
    Log::Error(std::string("Renderer: GL error ") + code + " in " + where);
    return false;
}

}  // namespace gl
}  // namespace tb
