/*
 * Reads and writes the coin count in PlayerPrefs; Add goes through Set, which clamps, stores and
 * then refreshes the menu's text.
 */
#include "menus/CoinBalance.h"

#include <algorithm>

#include "menus/UiManager.h"
#include "platform/services/PlayerPrefs.h"
#include "state/PrefKeys.h"

namespace tb {

int CoinBalance::Get() { return PlayerPrefs::GetInt(PrefKeys::kCoin); }

// Summed in 64 bits, so the result cannot wrap before Set clamps it.
int CoinBalance::Add(int amount) { return Set(int64_t(Get()) + amount); }

int CoinBalance::Set(int64_t value) {
    const int stored = int(std::clamp<int64_t>(value, kMin, kMax));
    PlayerPrefs::SetInt(PrefKeys::kCoin, stored);
    if (UiManager* ui = UiManager::Instance.Get()) ui->UpdateText();
    return stored;
}

}  // namespace tb
