#pragma once
// Private to the renderer's sources: the GL entry points (loaded by libepoxy,
// which works under both GLX and EGL; in a browser, WebGL2 as emscripten's
// OpenGL ES 3.0). No public header includes this file.
#if defined(__EMSCRIPTEN__)
#include "platform/render/GlWeb.h"
#else
#include <epoxy/gl.h>
#endif

namespace tb::gl {

// Logs the first GL error since the last call, with where it was noticed.
// Returns false when there was one.
bool CheckError(const char* where);

}  // namespace tb::gl
