#pragma once
// The game's scenes, build index and name together: the one list the scenes
// are registered from and loaded by.
#include <array>
#include <string>
#include <string_view>

#include "platform/core/World.h"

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

// Registers `build` as the builder of `scene`, at its index under its name.
inline void RegisterGameScene(World& world, const GameScene& scene, SceneBuilder build) {
    world.RegisterScene(scene.buildIndex, std::string(scene.name), std::move(build));
}


}  // namespace tb
