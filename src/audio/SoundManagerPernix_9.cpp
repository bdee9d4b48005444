/*
 * Drives four audio channels: one for effects, one for plain music and two for background loops.
 * Awake keeps the object across scene loads and fills `instance`, through which other code reaches
 * the channels. State left on a source carries over to its next clip: the calls ending in
 * WithVolume leave volume 0, so most play calls set volume, loop or both before Play. A missing
 * source makes a channel call do nothing. Sounds that must overlap get an object of their own,
 * which a routine destroys after the clip's length.
 */
#include "audio/SoundManagerPernix_9.h"

#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/SingleInstance.h"
#include "platform/core/World.h"
#include "state/GameManager.h"

namespace tb {

SoundManagerPernix_9::SoundManagerPernix_9() {
    // Animation events and scene data may call the argument-free operations by name.
    RegisterOperation("StopPlaySingle", [this] { StopPlaySingle(); });
    RegisterOperation("StopPlayingMusicWithVolume", [this] { StopPlayingMusicWithVolume(); });
    RegisterOperation("StopPlayingEfxBGMusicWithVolume", [this] { StopPlayingEfxBGMusicWithVolume(); });
    RegisterOperation("StopPlayingEfxBG2MusicWithVolume", [this] { StopPlayingEfxBG2MusicWithVolume(); });
    RegisterOperation("StopBackgroundMusic", [this] { StopBackgroundMusic(); });
    // The empty argument list picks the overload that plays the music channel; the one taking a
    // clip is not registered.
    RegisterOperation("PlayBackgroundMusic", [this] { PlayBackgroundMusic(); });
}

void SoundManagerPernix_9::Awake() {
    DontDestroyOnLoad(gameObject());
    KeepFirstInstance(instance, *this);  // a later scene's copy goes; its object and sources stay
}

// ---- Effects channel ----

void SoundManagerPernix_9::PlaySingle(const ClipRef& clip) {
    // Only a clip still sounding is left alone: a finished one held on the
    // channel would otherwise silence every later tap of the same toy.
    if (!GameManager::soundOn || !efxSource) return;
    if (efxSource->clip() == clip && efxSource->isPlaying()) return;
    // Clears a loop left by an earlier held effect. A caller that wants a loop therefore calls
    // PlayMusicInLoop(true) after this method, not before it.
    efxSource->SetLoop(false);
    efxSource->SetVolume(1);
    efxSource->SetClip(clip);
    efxSource->Play();
}

void SoundManagerPernix_9::PlaySingleAtEnd(const ClipRef& clip) {
    if (!efxSource || efxSource->isPlaying()) return;
    efxSource->SetVolume(1);
    // The loop flag stays as it was, unlike in PlaySingleAtEndAndStop.
    efxSource->SetClip(clip);
    efxSource->Play();
}

void SoundManagerPernix_9::PlaySingleAtEndAndStop(const ClipRef& clip) {
    if (!efxSource || efxSource->isPlaying()) return;
    efxSource->SetClip(clip);
    efxSource->SetLoop(false);
    efxSource->Play();
}

void SoundManagerPernix_9::StopPlaySingle() {
    if (!efxSource) return;
    efxSource->Stop();
    efxSource->SetLoop(false);
}

void SoundManagerPernix_9::RandomizeSfx(const std::vector<ClipRef>& clips) {
    if (!efxSource || clips.empty()) return;  // nothing to pick from
    int index = Random::Range(0, int(clips.size()));
    float pitch = Random::Range(lowPitchRange, highPitchRange);
    efxSource->SetPitch(pitch);
    efxSource->SetClip(clips[size_t(index)]);
    efxSource->Play();
}

void SoundManagerPernix_9::PlaySingleForSec(const ClipRef& clip, float t) {
    if (!efxSource) return;
    efxSource->SetClip(clip);
    StartRoutine(StopClip(t));
    efxSource->Play();
}

Routine SoundManagerPernix_9::StopClip(float t) {
    co_await Seconds(t);
    // Goes through StopPlaySingle so that the loop flag is cleared along with the sound.
    StopPlaySingle();
}

void SoundManagerPernix_9::StopPlayingMusicWithVolume() {
    if (!efxSource) return;
    efxSource->SetVolume(0);
    efxSource->Stop();
}

void SoundManagerPernix_9::PlayMusicInLoop(bool Loop) {
    if (efxSource) efxSource->SetLoop(Loop);
}

void SoundManagerPernix_9::PlayMusicInDrag(const ClipRef& clip) { PlaySingleAtEnd(clip); }

// ---- Background channels ----

void SoundManagerPernix_9::PlayMusicEfxBGInLoop(const ClipRef& clip) {
    if (!GameManager::musicnOn || !efxBackgrondSource) return;
    // Set at every start, because StopPlayingEfxBGMusicWithVolume leaves the source at volume 0.
    efxBackgrondSource->SetVolume(0.1f);
    efxBackgrondSource->SetClip(clip);
    efxBackgrondSource->SetLoop(true);
    efxBackgrondSource->Play();
}

void SoundManagerPernix_9::PlayMusicEfxBG2InLoop(const ClipRef& clip) {
    if (!GameManager::soundOn || !efxBackgrondSource2) return;
    efxBackgrondSource2->SetVolume(1);
    efxBackgrondSource2->SetClip(clip);
    efxBackgrondSource2->SetLoop(true);
    efxBackgrondSource2->Play();
}

void SoundManagerPernix_9::StopPlayingEfxBGMusicWithVolume() {
    if (!efxBackgrondSource) return;
    efxBackgrondSource->SetVolume(0);
    efxBackgrondSource->Stop();
}

void SoundManagerPernix_9::StopPlayingEfxBG2MusicWithVolume() {
    if (!efxBackgrondSource2) return;
    efxBackgrondSource2->SetVolume(0);
    efxBackgrondSource2->Stop();
}

// ---- Overlapping one-shots ----

void SoundManagerPernix_9::PlayOnNewObject(const ClipRef& clip, std::optional<std::pair<float, float>> pitchRange) {
    GameObject& holder = gameObject().world().CreateObject("One shot audio");
    auto& source = holder.AddComponent<AudioSource>();
    source.SetClip(clip);
    source.Play();
    if (pitchRange) source.SetPitch(Random::Range(pitchRange->first, pitchRange->second));
    // A null clip counts as 0 seconds, so its holder is destroyed as soon as that wait ends.
    StartRoutine(destroyEfxIndependentGO(holder, clip ? clip->length() : 0.f));
}

void SoundManagerPernix_9::PlayIndependentSoundRandomPitch(const ClipRef& clip, float minPitch, float maxPitch) {
    PlayOnNewObject(clip, std::pair(minPitch, maxPitch));
}

void SoundManagerPernix_9::PlayIndependentSound(const ClipRef& clip) {
    if (!GameManager::soundOn) return;
    PlayOnNewObject(clip, std::nullopt);
}

Routine SoundManagerPernix_9::destroyEfxIndependentGO(Ref<GameObject> object, float seconds) {
    co_await Seconds(seconds);
    // The object can be gone before the wait ends, so the reference is tested first.
    if (object) Destroy(*object);
}

// ---- Music channel ----

void SoundManagerPernix_9::PlayBackgroundMusic(const ClipRef& clip) {
    if (!GameManager::musicnOn || !efxBackgrondSource) return;
    efxBackgrondSource->SetClip(clip);
    efxBackgrondSource->Play();
}

void SoundManagerPernix_9::StopBackgroundMusic() {
    // The test is the reverse of the one in the play calls: a caller must switch `musicnOn` off
    // before calling, or the music goes on.
    if (GameManager::musicnOn || !musicSource) return;
    musicSource->SetVolume(0);
    musicSource->Stop();
}

void SoundManagerPernix_9::PlayBackgroundMusic() {
    if (!GameManager::soundOn || !musicSource) return;
    musicSource->SetVolume(1);
    musicSource->Play();
}

void SoundManagerPernix_9::ChangeBackgroundMusic(const ClipRef& clip) {
    if (musicSource) musicSource->SetClip(clip);
}

}  // namespace tb
