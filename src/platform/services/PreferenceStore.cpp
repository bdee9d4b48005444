/*
 * Keeps preferences in an in-memory map, where SetInts is a run of single sets that cannot be
 * refused.
 */
#include "platform/services/PreferenceStore.h"

namespace tb {

int MemoryPreferenceStore::GetInt(std::string_view key) {
    const auto it = values_.find(key);
    return it == values_.end() ? 0 : it->second;
}

void MemoryPreferenceStore::SetInt(std::string_view key, int value) {
    const auto it = values_.find(key);
    if (it != values_.end()) {
        it->second = value;
    } else {
        values_.emplace(std::string(key), value);
    }
}

bool MemoryPreferenceStore::SetInts(std::span<const PreferenceWrite> writes) {
    // Applied in order, so {"Coin", 5} followed by {"Coin", 7} leaves 7.
    for (const PreferenceWrite& w : writes) SetInt(w.key, w.value);
    return true;
}

bool MemoryPreferenceStore::HasKey(std::string_view key) { return values_.find(key) != values_.end(); }

}  // namespace tb
