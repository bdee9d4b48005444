#pragma once
// Private to the renderer's sources: the GL entry points (loaded by libepoxy,
// which works under both GLX and EGL). No public header includes this file.
#include <epoxy/gl.h>

namespace tb::gl {

// Logs the first GL error since the last call, with where it was noticed.
// Returns false when there was one.
bool CheckError(const char* where);

}  // namespace tb::gl
