/*
 * Checks a stored index against a list size: with a count of 3, a stored 2 comes back and a stored
 * 3 gives 0. A count of 0 also gives 0, so callers test for an empty list first.
 */
#include "menus/StoredIndex.h"

#include <string>

#include "platform/core/Log.h"
#include "platform/services/PlayerPrefs.h"

namespace tb {

int StoredIndex(std::string_view key, int count) {
    const int stored = PlayerPrefs::GetInt(key);
    if (stored >= 0 && stored < count) return stored;
    Log::Warning("Stored " + std::string(key) + " " + std::to_string(stored) + " is outside the " +
                 std::to_string(count) + " entries; using 0");
    return 0;
}

}  // namespace tb
