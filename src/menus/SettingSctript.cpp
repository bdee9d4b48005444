/*
 * Flips the game-wide sound, music and haptics flags and keeps the panel's marks in step with
 * them. Start reads the flags to set all three marks; after that each switch updates just its own
 * mark, so code here doesn't notice a flag changed elsewhere. The sound manager is optional
 * throughout: without it flags and marks still change, and only playback is skipped.
 */
#include "menus/SettingSctript.h"

#include <string_view>

#include "ads/ParentGate.h"
#include "audio/SoundManagerPernix_9.h"
#include "audio/vibratoins.h"
#include "menus/MenuParts.h"
#include "platform/core/SingleInstance.h"
#include "platform/core/World.h"
#include "state/GameManager.h"
#include "state/SceneList.h"

namespace tb {

void SettingSctript::Awake() { KeepFirstInstance(Instance, *this); }

void SettingSctript::Start() {
    MenuParts::SetActive(SoundOff, !GameManager::soundOn);
    auto* sound = SoundManagerPernix_9::instance.Get();
    if (GameManager::musicnOn) {
        MenuParts::SetActive(MusicOff, false);
        // Asks for BG1 whatever scene is active; only Music() picks the tune by scene.
        if (sound) sound->PlayMusicEfxBGInLoop(sound->BG1);
    } else {
        MenuParts::SetActive(MusicOff, true);
        if (sound) sound->StopPlayingEfxBGMusicWithVolume();
    }
    MenuParts::SetActive(viboff, !GameManager::vibrationOn);
}

void SettingSctript::Feedback() {
    if (auto* sound = SoundManagerPernix_9::instance.Get()) sound->PlaySingle(sound->clickSound);
    vibratoins::Vibrate();
}

void SettingSctript::Sounds() {
    const bool wasOn = GameManager::soundOn;
    GameManager::soundOn = !wasOn;
    // The mark follows the old value: with sound on, wasOn is true, the flag becomes false and the
    // mark appears.
    MenuParts::SetActive(SoundOff, wasOn);
    Feedback();
}

void SettingSctript::Music() {
    const bool wasOn = GameManager::musicnOn;
    GameManager::musicnOn = !wasOn;
    auto* sound = SoundManagerPernix_9::instance.Get();
    if (wasOn) {
        MenuParts::SetActive(MusicOff, true);
        if (sound) sound->StopPlayingEfxBGMusicWithVolume();
    } else {
        MenuParts::SetActive(MusicOff, false);
        // Kept in a named local because `scene` only views its name and must not outlive it.
        const Scene active = SceneManager::GetActiveScene();
        const std::string_view scene = active.name;
        if (sound) {
            if (scene == Scenes::Brewlorn.name || scene == Scenes::MainMenu.name)
                sound->PlayMusicEfxBGInLoop(sound->BG1);
            else if (scene == Scenes::Toys.name)
                sound->PlayMusicEfxBGInLoop(sound->BG2);
        }
    }
    Feedback();
}

void SettingSctript::Vibrations() {
    const bool wasOn = GameManager::vibrationOn;
    GameManager::vibrationOn = !wasOn;
    MenuParts::SetActive(viboff, wasOn);
    Feedback();
}

void SettingSctript::privacyPolicy() {
    // Runs before the gate, so the press is answered even if the link never opens.
    Feedback();
    ParentGate::OpenLink(privacyPolicyLink);
}

void SettingSctript::MoreGames() {
    Feedback();
    ParentGate::OpenLink(moreGamesLink);
}

void SettingSctript::RateUs() {
    Feedback();
    ParentGate::OpenLink(rateUsLink);
}

}  // namespace tb
