/*
 * Reads the stored category through the shared index check but steps the raw stored number: 1
 * becomes 2, 2 becomes 0, -4 becomes -3.
 */
#include "menus/ShelfCategori.h"

#include "menus/StoredIndex.h"
#include "platform/services/PlayerPrefs.h"
#include "state/PrefKeys.h"

namespace tb {

int StoredCategory() { return StoredIndex(PrefKeys::kCategory, kShelfCategories); }

void AdvanceStoredCategory() {
    const int stored = PlayerPrefs::GetInt(PrefKeys::kCategory);
    PlayerPrefs::SetInt(PrefKeys::kCategory, stored < 2 ? stored + 1 : 0);
}

}  // namespace tb
