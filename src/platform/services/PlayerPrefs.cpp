/*
 * Forwards each static call to whatever store Current() returns at that moment; no value or store
 * is cached here.
 */
#include "platform/services/PlayerPrefs.h"

#include "platform/core/InstalledService.h"

namespace tb {
namespace {

using Store = InstalledService<PreferenceStore, MemoryPreferenceStore>;

}  // namespace

PreferenceStore& PlayerPrefs::Current() { return Store::Current(); }

void PlayerPrefs::Use(PreferenceStore* store) { Store::Install(store); }

int PlayerPrefs::GetInt(std::string_view key) { return Current().GetInt(key); }
int PlayerPrefs::GetInt(std::string_view key, int fallback) { return Current().GetInt(key, fallback); }
void PlayerPrefs::SetInt(std::string_view key, int value) { Current().SetInt(key, value); }
bool PlayerPrefs::SetInts(std::span<const PreferenceWrite> writes) { return Current().SetInts(writes); }
bool PlayerPrefs::SetInts(std::initializer_list<PreferenceWrite> writes) {
    // The span only views the braced list's array. That array lives until the caller's full
    // expression ends, so it outlasts this call.
    return Current().SetInts(std::span(writes.begin(), writes.size()));
}
bool PlayerPrefs::HasKey(std::string_view key) { return Current().HasKey(key); }

}  // namespace tb
