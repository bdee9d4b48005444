#pragma once
// The game's one sound service: an effects channel, a plain music channel and
// two background-loop channels, the named clip slots, and the scene hand-over
// values the loading screen reads. It lives on an object that survives scene
// loads; everyone reaches it through `instance`.
//
// Operations that test a switch (`soundOn` or `musicnOn` of GameManager) do
// nothing at all while it is off.
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace tb {

using ClipRef = std::shared_ptr<AudioClip>;

class SoundManagerPernix_9 : public Component {
public:
    // ---- Channels (scene data) ----
    Ref<AudioSource> efxSource;            // one-shot effects, held pours and stirring
    Ref<AudioSource> musicSource;          // plain music channel
    Ref<AudioSource> efxBackgrondSource;   // scene music and the toy's appearance tune
    Ref<AudioSource> efxBackgrondSource2;  // ambience over the music

    static inline Ref<SoundManagerPernix_9> instance;

    // ---- Clip slots (scene data) ----
    ClipRef click, COINS, Pouring, sandpuch, ItemSelected, CapRemoved, gallayTransition, chutki, bubbles, BG1, BG2,
        BG3, Wrongsound, mixing, mixingDone, pointerDownSound, pointerUpSound, clickSound, CarMovnig, Gunfire,
        JellyShort, JellyFinal, SingleToyBreak, AllToyBreak, PropallerPlane, RubicCubeMoving, PenguinDive, doggySound,
        starSound, Objectselection, wheatherDrop, FlowerDrop, FinalApearance, sparkle;
    std::vector<ClipRef> Dialouge;
    std::vector<ClipRef> POp;

    // ---- Hand-over to the loading screen ----
    std::string SceneName = "MainMenu";  // the scene the loading screen loads next
    bool Noads = true;                   // no loading-screen ad until the first bar has filled
    float lowPitchRange = 0.95f;
    float highPitchRange = 1.05f;

    SoundManagerPernix_9();
    void Awake() override;

    // ---- Effects channel ----
    // Plays `clip` from the start unless the channel is still playing that
    // same clip (a held or looping effect is not restarted). Sound switch.
    void PlaySingle(const ClipRef& clip);
    // Plays `clip` at full volume unless the channel is busy.
    void PlaySingleAtEnd(const ClipRef& clip);
    // Plays `clip` without looping unless the channel is busy; volume untouched.
    void PlaySingleAtEndAndStop(const ClipRef& clip);
    // Stops the channel and turns its loop off; the clip stays on it.
    void StopPlaySingle();
    // Plays a random clip of `clips` at a random pitch in [low, high]; the
    // pitch stays on the channel.
    void RandomizeSfx(const std::vector<ClipRef>& clips);
    // Plays `clip` and stops the channel after `t` seconds.
    void PlaySingleForSec(const ClipRef& clip, float t);
    Routine StopClip(float t);
    void StopPlayingMusicWithVolume();
    // Sets the loop flag of the effects channel.
    void PlayMusicInLoop(bool Loop);
    void PlayMusicInDrag(const ClipRef& clip);

    // ---- Background channels ----
    // Scene music at volume 0.1, looped. Music switch.
    void PlayMusicEfxBGInLoop(const ClipRef& clip);
    // Ambience at full volume, looped. Sound switch.
    void PlayMusicEfxBG2InLoop(const ClipRef& clip);
    void StopPlayingEfxBGMusicWithVolume();
    void StopPlayingEfxBG2MusicWithVolume();

    // ---- Overlapping one-shots ----
    // Each plays on a new object of its own, destroyed after the clip's length.
    void PlayIndependentSoundRandomPitch(const ClipRef& clip, float minPitch, float maxPitch);
    void PlayIndependentSound(const ClipRef& clip);  // sound switch
    Routine destroyEfxIndependentGO(Ref<GameObject> object, float seconds);

    // ---- Music channel ----
    // Plays `clip` on the background-loop channel; volume and loop untouched. Music switch.
    void PlayBackgroundMusic(const ClipRef& clip);
    // Stops the music channel, but only while music is switched off.
    void StopBackgroundMusic();
    // Plays whatever the music channel holds at full volume. Sound switch.
    void PlayBackgroundMusic();
    // Puts `clip` on the music channel without playing it.
    void ChangeBackgroundMusic(const ClipRef& clip);

private:
    void PlayOnNewObject(const ClipRef& clip, std::optional<std::pair<float, float>> pitchRange);
};

}  // namespace tb
