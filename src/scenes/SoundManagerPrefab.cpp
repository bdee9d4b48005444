/*
 * Builds one world object carrying the sound manager and its four audio sources, then fills in its
 * clips. The manager component is added first because the sources are stored in its fields. Most
 * clips go in through a table of member pointers matched by position to SoundClips::kSlotNames,
 * while POp and Dialouge come from calls of their own.
 */
#include "scenes/SoundManagerPrefab.h"

#include "assets/SoundClips.h"
#include "audio/SoundManagerPernix_9.h"

namespace tb {

GameObject& BuildSoundManager(World& world) {
    GameObject& o = world.CreateObject("SoundManager");
    // This reference is still used after four more components join the same object, so it relies
    // on AddComponent leaving earlier components in place.
    auto& m = o.AddComponent<SoundManagerPernix_9>();
    m.efxSource = o.AddComponent<AudioSource>();
    m.musicSource = o.AddComponent<AudioSource>();
    m.efxBackgrondSource = o.AddComponent<AudioSource>();
    m.efxBackgrondSource2 = o.AddComponent<AudioSource>();
    // Entry i receives the clip named by kSlotNames[i], so a change of order here needs the same
    // change there. The assertion below compares only the two lengths; swapped entries would still
    // compile.
    ClipRef SoundManagerPernix_9::*const slots[] = {
        &SoundManagerPernix_9::click,          &SoundManagerPernix_9::COINS,
        &SoundManagerPernix_9::Pouring,        &SoundManagerPernix_9::sandpuch,
        &SoundManagerPernix_9::ItemSelected,   &SoundManagerPernix_9::CapRemoved,
        &SoundManagerPernix_9::gallayTransition, &SoundManagerPernix_9::chutki,
        &SoundManagerPernix_9::bubbles,        &SoundManagerPernix_9::BG1,
        &SoundManagerPernix_9::BG2,            &SoundManagerPernix_9::BG3,
        &SoundManagerPernix_9::Wrongsound,     &SoundManagerPernix_9::mixing,
        &SoundManagerPernix_9::mixingDone,     &SoundManagerPernix_9::pointerDownSound,
        &SoundManagerPernix_9::pointerUpSound, &SoundManagerPernix_9::clickSound,
        &SoundManagerPernix_9::CarMovnig,      &SoundManagerPernix_9::Gunfire,
        &SoundManagerPernix_9::JellyShort,     &SoundManagerPernix_9::JellyFinal,
        &SoundManagerPernix_9::SingleToyBreak, &SoundManagerPernix_9::AllToyBreak,
        &SoundManagerPernix_9::PropallerPlane, &SoundManagerPernix_9::RubicCubeMoving,
        &SoundManagerPernix_9::PenguinDive,    &SoundManagerPernix_9::doggySound,
        &SoundManagerPernix_9::starSound,      &SoundManagerPernix_9::Objectselection,
        &SoundManagerPernix_9::wheatherDrop,   &SoundManagerPernix_9::FlowerDrop,
        &SoundManagerPernix_9::FinalApearance, &SoundManagerPernix_9::sparkle,
    };
    static_assert(std::size(slots) == SoundClips::kSlotNames.size(), "one clip per slot, in slot order");
    for (size_t i = 0; i < std::size(slots); ++i) m.*slots[i] = SoundClips::Get(SoundClips::kSlotNames[i]);
    m.POp = SoundClips::POp();
    m.Dialouge = SoundClips::Dialouge();
    return o;
}

}  // namespace tb
