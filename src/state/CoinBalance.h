#pragma once
// The player's coin balance, "Coin" in the preference store. Every change
// reads the stored balance, changes it and writes it back at once, so changes
// that overlap (coins arriving one by one) add up. The balance never wraps: it
// stops at the 32-bit limits.
//
// Whoever shows the balance listens for changes instead of being called by
// the payers: play, the shop and the auctions change coins without knowing
// which labels are on screen. Main thread only.
#include <cstdint>
#include <functional>
#include <limits>
#include <string_view>

namespace tb {

struct CoinBalance {
    static constexpr int kMax = std::numeric_limits<int32_t>::max();
    static constexpr int kMin = std::numeric_limits<int32_t>::min();

    // The stored balance (0 when nothing is stored yet).
    static int Get();
    // Adds `amount` (a negative amount takes coins away) and returns the new
    // balance, held at 2,147,483,647 instead of wrapping.
    static int Add(int amount);
    // Stores `value`, held within the 32-bit limits, and returns what was stored.
    static int Set(int64_t value);
    // A purchase: stores `value` (held within the limits) as the balance and
    // 1 under `flagKey` in one write of the store, so both last or neither
    // does. False, with the balance and the flag as they were and no
    // listener told, when the store cannot keep them.
    static bool SetWithFlag(int64_t value, std::string_view flagKey);

    // Listeners hear the new balance after every change, in the order they
    // were added. A listener may add or remove listeners; that counts from the
    // next change. The number returned removes the listener again.
    using Listener = std::function<void(int balance)>;
    static int AddListener(Listener listener);
    static void RemoveListener(int id);
};

}  // namespace tb
