/*
 * Sizes the default job pool from the standard library's thread count.
 */
#include <algorithm>
#include <thread>

#include "platform/core/JobSystem.h"

namespace tb {

// hardware_concurrency() may return 0 when unknown; that becomes 1.
int JobSystem::MachineWorkerCount() { return std::max(1, int(std::thread::hardware_concurrency())); }

}  // namespace tb
