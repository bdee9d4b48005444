/*
 * Each change is worked out in 64 bits, clamped to the 32-bit range, written to the preferences
 * and only then announced. A listener that reads the balance therefore finds the value it was
 * told. Listeners sit in one list shared by the whole process.
 */
#include "state/CoinBalance.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/services/PlayerPrefs.h"
#include "state/PrefKeys.h"

namespace tb {
namespace {

struct Entry {
    int id;
    CoinBalance::Listener fn;
};

struct Listeners {
    std::vector<Entry> entries;
    int lastId = 0;
};

Listeners& TheListeners() {
    static Listeners listeners;
    return listeners;
}

void Tell(int balance) {
    // A copy, so a listener that adds or removes listeners (or destroys the
    // menu that owns one) does not pull the list from under the loop.
    const std::vector<Entry> copy = TheListeners().entries;
    for (const Entry& e : copy) e.fn(balance);
}

}  // namespace

int CoinBalance::Get() { return PlayerPrefs::GetInt(PrefKeys::kCoin); }

// Widened before adding: 2,147,483,647 + 1 becomes 2,147,483,648 here and is clamped back, where
// an int sum would overflow.
int CoinBalance::Add(int amount) { return Set(int64_t(Get()) + amount); }

int CoinBalance::Set(int64_t value) {
    const int stored = int(std::clamp<int64_t>(value, kMin, kMax));
    PlayerPrefs::SetInt(PrefKeys::kCoin, stored);
    Tell(stored);
    return stored;
}

bool CoinBalance::SetWithFlag(int64_t value, std::string_view flagKey) {
    const int stored = int(std::clamp<int64_t>(value, kMin, kMax));
    if (!PlayerPrefs::SetInts({{PrefKeys::kCoin, stored}, {flagKey, 1}})) return false;
    Tell(stored);
    return true;
}

int CoinBalance::AddListener(Listener listener) {
    // Real ids start at 1, so 0 stands for nothing added, and passing it to RemoveListener matches
    // no entry.
    if (!listener) return 0;
    Listeners& l = TheListeners();
    l.entries.push_back({++l.lastId, std::move(listener)});
    return l.lastId;
}

void CoinBalance::RemoveListener(int id) {
    std::erase_if(TheListeners().entries, [id](const Entry& e) { return e.id == id; });
}

}  // namespace tb
