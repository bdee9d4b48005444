// In a browser page the GL driver is the browser's: nothing of it is loaded
// into the program, so there is nothing to keep loaded.
#include "platform/render/GlContext.h"

namespace tb {

void GlContext::KeepDriverLoaded() {}

}  // namespace tb
