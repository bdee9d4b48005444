#pragma once
// The game's scenes, build index and name together: the one list the scenes
// are registered from and loaded by.
#include <array>
#include <string_view>

namespace tb {

struct GameScene {
    int buildIndex;
    std::string_view name;
};

namespace Scenes {
inline constexpr GameScene Splash{0, "Splash"};
inline constexpr GameScene Loading{1, "Loading"};
inline constexpr GameScene MainMenu{2, "MainMenu"};
inline constexpr GameScene Brewlorn{3, "Brewlorn"};  // the cauldron
inline constexpr GameScene Toys{4, "toys"};           // the play scene
inline constexpr std::array kAll{Splash, Loading, MainMenu, Brewlorn, Toys};
}  // namespace Scenes

}  // namespace tb
