// The frame loop in a browser page: the browser calls each frame from its
// animation-frame callback. A loop that blocked inside main instead (under
// Asyncify) crashed where this ran clean, and a frame has to return to the
// browser for the canvas to be shown and for touches to arrive.
#include <emscripten/emscripten.h>

#include <utility>

#include "platform/window/FrameLoop.h"

namespace tb {
namespace {

// Frames that owe the display nothing run for this long in one callback:
// under a displayed frame at 60 Hz, so that the page keeps its rate and
// what the browser has queued meanwhile (storage callbacks, console lines,
// fetches) is still answered between the batches.
constexpr double kBatchMilliseconds = 12.0;

struct Loop {
    std::function<bool()> frame;
    std::function<int()> finish;
    FramePacing pacing;
};

void OneFrame(void* data) {
    auto* loop = static_cast<Loop*>(data);
    bool going = loop->frame();
    if (loop->pacing == FramePacing::AsManyAsFit) {
        const double until = emscripten_get_now() + kBatchMilliseconds;
        while (going && emscripten_get_now() < until) going = loop->frame();
    }
    if (going) return;
    emscripten_cancel_main_loop();
    const int code = loop->finish();
    delete loop;
    emscripten_force_exit(code);
}

}  // namespace

int RunFrameLoop(std::function<bool()> frame, std::function<int()> finish, FramePacing pacing) {
    // 0 frames a second: at the display's own rate. The last argument makes
    // this call leave main without unwinding its stack, so what main and its
    // callees hold stays valid for every frame.
    emscripten_set_main_loop_arg(OneFrame, new Loop{std::move(frame), std::move(finish), pacing}, 0, 1);
    return 0;  // not reached
}

}  // namespace tb
