/*
 * Pairs each scene id with the function that builds it and registers the pairs in one loop. A
 * scene added to the list needs a row here, or the assert stops the build; it compares counts, not
 * ids.
 */
#include "scenes/GameScenes.h"

#include <iterator>

#include "scenes/BrewlornScene.h"
#include "scenes/FlowScenes.h"
#include "scenes/MainMenuScene.h"
#include "scenes/PlayScene.h"
#include "state/SceneList.h"

namespace tb {

void RegisterGameScenes(World& world) {
    const struct {
        GameScene scene;
        SceneBuilder build;
    } builders[] = {
        {Scenes::Splash, BuildSplash},
        {Scenes::Loading, BuildLoading},
        {Scenes::MainMenu, BuildMainMenu},
        {Scenes::Brewlorn, BuildBrewlorn},
        {Scenes::Toys, BuildToys},
    };
    static_assert(std::size(builders) == Scenes::kAll.size(), "every scene of the list has a builder");
    for (const auto& [scene, build] : builders) RegisterGameScene(world, scene, build);
}

}  // namespace tb
