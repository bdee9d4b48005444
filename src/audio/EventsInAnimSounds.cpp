/*
 * Registers three sound operations by name for animation events to call; each hands its clip slot
 * to one helper.
 */
#include "audio/EventsInAnimSounds.h"

#include "audio/SoundManagerPernix_9.h"
#include "audio/vibratoins.h"

namespace tb {
namespace {

// Takes a slot, not a clip, so the manager is read only once known to exist. Without one, the
// vibration still happens.
void PlayAndPulse(ClipRef SoundManagerPernix_9::*slot) {
    if (auto* sound = SoundManagerPernix_9::instance.Get()) sound->PlaySingle(sound->*slot);
    vibratoins::Vibrate();
}

}  // namespace

EventsInAnimSounds::EventsInAnimSounds() {
    RegisterOperation("penguinSound", [this] { penguinSound(); });
    RegisterOperation("DoggySound", [this] { DoggySound(); });
    RegisterOperation("jahazSound", [this] { jahazSound(); });
}

void EventsInAnimSounds::penguinSound() { PlayAndPulse(&SoundManagerPernix_9::PenguinDive); }
void EventsInAnimSounds::DoggySound() { PlayAndPulse(&SoundManagerPernix_9::doggySound); }
void EventsInAnimSounds::jahazSound() { PlayAndPulse(&SoundManagerPernix_9::PropallerPlane); }

}  // namespace tb
