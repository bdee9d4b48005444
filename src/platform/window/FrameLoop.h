#pragma once
// The game's frame loop: who calls the frames. Natively the game does, as fast
// as the clock and the display's swap let it; in a browser page the browser
// does, once per displayed frame (requestAnimationFrame), and a frame must
// return to it to be shown at all.
#include <functional>

namespace tb {

// What the frames owe the display. A run on a fixed clock that draws only the
// frames its screenshots take shows nobody anything between them: in a browser
// page it runs as many frames as fit in most of a displayed frame instead of
// one, so a scripted run is not held to the display's rate. Natively frames
// always come as fast as they can, and this changes nothing.
enum class FramePacing { OnePerDisplayFrame, AsManyAsFit };

// Calls `frame` once a frame until it answers false, then `finish` once, whose
// answer is the process's exit code. Natively returns that code. In a browser
// page it never returns to its caller: the caller's locals stay where they
// are, for the frames to use, and the program exits with the code once done.
int RunFrameLoop(std::function<bool()> frame, std::function<int()> finish,
                 FramePacing pacing = FramePacing::OnePerDisplayFrame);

}  // namespace tb
