// The job system's size in a browser page. The threaded build runs only in a
// cross-origin isolated page (the host sends COOP and COEP headers); it has the
// page's worker pool, started with the program, and asks for no more helpers
// than that pool holds, less one spare: a thread beyond the pool would start
// only after the frame waiting on it had returned to the browser. The
// one-thread build, which the page loads everywhere else, runs every loop on
// the caller. Either way the console says which it is.
#include <emscripten/emscripten.h>
#include <emscripten/threading.h>

#include <algorithm>
#include <string>

#include "platform/core/JobSystem.h"

namespace tb {
namespace {

int PageWorkerCount() {
#if defined(__EMSCRIPTEN_PTHREADS__)
    // The page's worker pool (-sPTHREAD_POOL_SIZE of the threaded build).
    constexpr int kPagePoolSize = 8;
    return std::clamp(emscripten_num_logical_cores(), 1, kPagePoolSize);
#else
    return 1;
#endif
}

// Said once as the program starts, before any scene: the pool itself comes up
// only when a loop first needs it.
const bool kSaidWhichBuild = [] {
    const std::string text =
        PageWorkerCount() > 1 || emscripten_has_threading_support()
            ? "Job system: " + std::to_string(PageWorkerCount()) +
                  " threads (the page is cross-origin isolated: the threaded build runs)"
            : std::string("Job system: one thread (the page is not cross-origin isolated: the one-thread build runs)");
    EM_ASM({ console.log(UTF8ToString($0)); }, text.c_str());
    return true;
}();

}  // namespace

int JobSystem::MachineWorkerCount() { return PageWorkerCount(); }

}  // namespace tb
