#pragma once
// Scene values the main menu, the cauldron and the play scene share: the
// rooms in "bgindex" order, and the settings panels' outside links.
#include <array>

#include "assets/RoomTextures.h"

namespace tb::MenuChoices {

inline constexpr std::array kRooms{RoomTextures::Room::Sunny, RoomTextures::Room::Candy, RoomTextures::Room::Ocean,
                                   RoomTextures::Room::Forest};

inline constexpr const char* kPrivacyPolicyLink = "https://toybrew.example/privacy";
inline constexpr const char* kMoreGamesLink = "market://search?q=pub:Toy%20Brew%20Studio";
// Followed by the app's identifier.
inline constexpr const char* kRateUsBase = "market://details?id=";

}  // namespace tb::MenuChoices
