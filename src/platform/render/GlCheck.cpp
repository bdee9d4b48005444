/*
 * Reads GL's error state and logs the first code found as four-digit hex.
 */
#include <cstdio>
#include <string>

#include "platform/core/Log.h"
#include "platform/render/Gl.h"

namespace tb {

namespace gl {

bool CheckError(const char* where) {
    GLenum e = glGetError();
    if (e == GL_NO_ERROR) return true;
    // GL can hold several error flags; leftovers would be blamed on the next caller.
    while (glGetError() != GL_NO_ERROR) {
    }
    char code[16];
    std::snprintf(code, sizeof code, "0x%04x", unsigned(e));
    Log::Error(std::string("Renderer: GL error ") + code + " in " + where);
    return false;
}

}  // namespace gl

}  // namespace tb
