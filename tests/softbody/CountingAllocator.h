#pragma once
// Every allocation through operator new in this test binary, on any thread, is
// counted; tests compare the count before and after the code they watch.
#include <cstdint>

namespace tb::test {
std::int64_t AllocationCount();
}
