// In a browser page there is no offscreen EGL: the page's canvas is the only
// GL the game gets, and --headless says so instead of drawing nowhere.
#include "platform/render/GlContextImpl.h"

namespace tb::detail {

std::unique_ptr<GlContext> CreateEglContext(const GlContextOptions&, std::string* error) {
    *error = "no headless drawing in a browser page: the game draws on the page's canvas";
    return nullptr;
}

}  // namespace tb::detail
