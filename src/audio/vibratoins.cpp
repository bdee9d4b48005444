/*
 * Offers a haptic tap and a click sound as named operations and as direct calls; the tap depends
 * on the vibration switch, the click on a sound manager being present.
 */
#include "audio/vibratoins.h"

#include "audio/SoundManagerPernix_9.h"
#include "platform/core/SingleInstance.h"
#include "platform/core/World.h"
#include "platform/haptics/Haptics.h"
#include "state/GameManager.h"

namespace tb {

vibratoins::vibratoins() {
    RegisterOperation("Vibrate", [] { Vibrate(); });
    RegisterOperation("clickSound", [this] { clickSound(); });
}

void vibratoins::Awake() { KeepFirstInstance(Instance, *this); }

void vibratoins::Vibrate() {
    if (GameManager::vibrationOn) Haptics::Play(HapticType::LightImpact);
}

void vibratoins::clickSound() {
    if (auto* sound = SoundManagerPernix_9::instance.Get()) sound->PlaySingle(sound->click);
}

}  // namespace tb
