#pragma once
// The outside links the settings of the menu and of the play scene open.
namespace tb::OutsideLinks {

inline constexpr const char* kPrivacyPolicy = "https://toybrew.example/privacy";
inline constexpr const char* kMoreGames = "market://search?q=pub:Toy%20Brew%20Studio";
// The play scene's rate button adds the app's own package id to this.
inline constexpr const char* kStorePagePrefix = "market://details?id=";
inline constexpr const char* kRateUs = "market://details?id=com.toybrew.game";

}  // namespace tb::OutsideLinks
