/*
 * Turns on the one stick whose index GameManager::sticks holds, with a helper that the squishy
 * stage also uses.
 */
#include "play/LightingToyManager.h"

#include "platform/core/Log.h"
#include "platform/core/SingleInstance.h"
#include "state/GameManager.h"

namespace tb {

void ShowPickedStick(const std::vector<Ref<GameObject>>& sticks, const char* stage) {
    if (sticks.empty()) return;
    int pick = GameManager::sticks;
    // With four sticks, picks 0 to 3 stand, while -1 or 4 falls back to 0.
    if (pick < 0 || pick >= int(sticks.size())) {
        Log::Warning(std::string("The ") + stage + " has no stick " + std::to_string(pick) + "; it shows stick 0");
        pick = 0;
    }
    if (GameObject* stick = sticks[size_t(pick)].Get()) stick->SetActive(true);
}

void LightingToyManager::Awake() { KeepFirstInstance(Instance, *this); }

void LightingToyManager::Start() { ShowPickedStick(sticks, "lighting stage"); }

void LightingToyManager::OnDestroy() {
    // A duplicate that goes away must not clear the registered instance.
    if (Instance.Get() == this) Instance.Reset();
}

}  // namespace tb
