#pragma once
// The keys the game keeps in the preference store. Every value is a 32-bit
// integer and a missing key reads as 0. Flags count as set above 0 and writers
// store 1.
#include <string>
#include <string_view>

namespace tb::PrefKeys {

inline constexpr std::string_view kCoin = "Coin";                   // coin balance, 0 or more
inline constexpr std::string_view kBgIndex = "bgindex";             // chosen environment
inline constexpr std::string_view kPotIndex = "potindex";           // chosen pot texture
inline constexpr std::string_view kHint = "Indi";                   // 1 once the player has pressed in play
inline constexpr std::string_view kCategory = "CategoiNumber";      // category of the next toy

// The coin-purchase flag of a shop item: "Key" followed by its object name.
inline std::string PurchaseKey(std::string_view itemObjectName) { return "Key" + std::string(itemObjectName); }

}  // namespace tb::PrefKeys
