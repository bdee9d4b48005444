/*
 * Registers the game's scenes in a fresh world and checks that the count matches the list and that
 * each entry is found, valid and rightly named, at its build index.
 */
#include "scenes/GameScenes.h"

#include <gtest/gtest.h>

#include "state/SceneList.h"

namespace tb {
namespace {

TEST(GameScenesTest, EverySceneOfTheListIsRegisteredAtItsIndexUnderItsName) {
    World world;
    RegisterGameScenes(world);
    EXPECT_EQ(world.sceneCount(), int(Scenes::kAll.size()));
    for (const GameScene& scene : Scenes::kAll) {
        const Scene registered = world.SceneAt(scene.buildIndex);
        EXPECT_TRUE(registered.IsValid()) << scene.name;
        EXPECT_EQ(registered.name, scene.name) << "build index " << scene.buildIndex;
    }
}

}  // namespace
}  // namespace tb
