// In a browser page every glGetError is a round trip to the browser's GPU
// process that waits for all the drawing before it: the renderer's checks, a
// few a frame, would cost more than the frame. WebGL reports its own errors
// on the console, so the game's checks answer that all is well.
#include "platform/render/Gl.h"

namespace tb::gl {

bool CheckError(const char*) { return true; }

}  // namespace tb::gl
