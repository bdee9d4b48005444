#include "platform/window/FrameLoop.h"

namespace tb {

int RunFrameLoop(std::function<bool()> frame, std::function<int()> finish) {
    while (frame()) {
    }
    return finish();
}

}  // namespace tb
