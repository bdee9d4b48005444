/*
 * Shows the picked stick through the lighting stage's ShowPickedStick, and clears Instance only
 * when it refers to this object.
 */
#include "play/squishyToysManager.h"

#include "platform/core/SingleInstance.h"
#include "play/LightingToyManager.h"

namespace tb {

void squishyToysManager::Awake() { KeepFirstInstance(Instance, *this); }

void squishyToysManager::Start() { ShowPickedStick(sticks, "squishy stage"); }

void squishyToysManager::OnDestroy() {
    if (Instance.Get() == this) Instance.Reset();
}

}  // namespace tb
