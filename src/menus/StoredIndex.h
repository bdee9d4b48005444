#pragma once
// A stored choice ("bgindex", "potindex") used as an index into a list that
// the scene holds. The writers only store indices of buttons that exist, but a
// stored value may still point past the list (a list made shorter, a damaged
// store): that is never used to index.
#include <string_view>

namespace tb {

// The value stored under `key` when it lies in [0, count); otherwise 0, with a
// warning naming the key and the value.
int StoredIndex(std::string_view key, int count);

}  // namespace tb
