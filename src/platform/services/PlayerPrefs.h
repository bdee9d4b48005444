#pragma once
// The game's door to the preference store: "Coin", "bgindex", the unlock flags
// and the rest are read and written here. Calls go to the store installed with
// `Use`; with none installed an in-memory store answers, so nothing crashes
// (but nothing lasts past the process either). Main thread only.
#include <initializer_list>
#include <span>
#include <string_view>

#include "platform/services/PreferenceStore.h"

namespace tb {

class PlayerPrefs {
public:
    // The stored value, or 0 when the key is absent.
    static int GetInt(std::string_view key);
    // The stored value, or `fallback` when the key is absent.
    static int GetInt(std::string_view key, int fallback);
    // Stores the value at once.
    static void SetInt(std::string_view key, int value);
    // Stores every value or none of them, in one write of the store (a
    // purchase: the coins and the item's flag). False, with nothing changed,
    // when the store cannot keep them.
    static bool SetInts(std::span<const PreferenceWrite> writes);
    static bool SetInts(std::initializer_list<PreferenceWrite> writes);
    static bool HasKey(std::string_view key);

    // Installs the store every call goes to (not owned: it must outlive its
    // use). nullptr goes back to the built-in in-memory store.
    static void Use(PreferenceStore* store);
    // The store calls go to now.
    static PreferenceStore& Current();
};

}  // namespace tb
