#include "scenes/GameScenes.h"

#include "scenes/FlowScenes.h"
#include "scenes/MainMenuScene.h"

namespace tb {

void RegisterGameScenes(World& world) {
    world.RegisterScene(0, "Splash", BuildSplash);
    world.RegisterScene(1, "Loading", BuildLoading);
    world.RegisterScene(2, "MainMenu", BuildMainMenu);
    world.RegisterScene(3, "Brewlorn", BuildBrewlornPlaceholder);
    world.RegisterScene(4, "toys", BuildToysPlaceholder);
}

}  // namespace tb
