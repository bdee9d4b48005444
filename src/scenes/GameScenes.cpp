#include "scenes/GameScenes.h"

namespace tb {

void RegisterGameScenes(World& world) {
    world.RegisterScene(0, "Splash", [](World& w) { w.CreateObject("Splash"); });
}

}  // namespace tb
