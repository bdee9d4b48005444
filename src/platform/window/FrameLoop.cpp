/*
 * Runs frames back to back on the calling thread, ignoring pacing.
 */
#include "platform/window/FrameLoop.h"

namespace tb {

int RunFrameLoop(std::function<bool()> frame, std::function<int()> finish, FramePacing) {
    while (frame()) {
    }
    return finish();
}

}  // namespace tb
