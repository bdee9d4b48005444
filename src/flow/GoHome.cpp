/*
 * Leaves the main menu's name in the sound manager, where the loading screen looks up its next
 * scene.
 */
#include "flow/GoHome.h"

#include "audio/SoundManagerPernix_9.h"
#include "platform/core/World.h"
#include "state/SceneList.h"

namespace tb {

void GoHomeThroughLoading() {
    if (auto* sound = SoundManagerPernix_9::instance.Get()) sound->SceneName = std::string(Scenes::MainMenu.name);
    SceneManager::LoadScene(Scenes::Loading.buildIndex);
}

}  // namespace tb
