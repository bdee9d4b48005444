// The renderer's calls beyond OpenGL ES 3.0, for the browser build (GlWeb.h).
// WebGL2 has no shader storage buffers, and the renderer asks for these only
// where the context reports them: were one called, it reports nothing and
// does nothing, as a context without the feature would.
#include "platform/render/Gl.h"

extern "C" {

void glMemoryBarrier(GLbitfield) {}

void glGetProgramInterfaceiv(GLuint, GLenum, GLenum, GLint* params) {
    if (params) *params = 0;
}

void glGetProgramResourceName(GLuint, GLenum, GLuint, GLsizei bufSize, GLsizei* length, GLchar* name) {
    if (length) *length = 0;
    if (name && bufSize > 0) name[0] = '\0';
}

void glGetProgramResourceiv(GLuint, GLenum, GLuint, GLsizei, const GLenum*, GLsizei count, GLsizei* length,
                            GLint* params) {
    if (length) *length = 0;
    for (GLsizei i = 0; params && i < count; ++i) params[i] = -1;
}

}  // extern "C"
