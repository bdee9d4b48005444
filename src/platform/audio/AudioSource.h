#pragma once
// AudioSource: the component that plays sound on a scene object. It owns one
// voice on the sound device while it lives; it stops when its object is
// switched off or destroyed (or the component itself is), and a source that is
// not live cannot be started. Sounds are heard beside the listener, panned left
// or right, never softened by distance.
//
// Sections: settings; playing; one-shots.
#include <memory>

#include "platform/audio/AudioChannel.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"

namespace tb {

class AudioSource : public Component {
public:
    // Plays the clip each time the source becomes live (off by default: scene
    // builders start their sounds when the game asks for them).
    bool playOnAwake = false;

    // ---- Settings (see AudioChannel for the details) ----
    const std::shared_ptr<AudioClip>& clip() const { return channel_.clip(); }
    // Another clip stops what was playing; the same clip changes nothing.
    void SetClip(std::shared_ptr<AudioClip> clip) { channel_.SetClip(std::move(clip)); }
    // 0..1, clamped.
    float volume() const { return channel_.volume(); }
    void SetVolume(float volume) { channel_.SetVolume(volume); }
    // 0..3, clamped; 2 plays an octave up in half the time.
    float pitch() const { return channel_.pitch(); }
    void SetPitch(float pitch) { channel_.SetPitch(pitch); }
    bool loop() const { return channel_.loop(); }
    void SetLoop(bool loop) { channel_.SetLoop(loop); }
    // -1 left .. +1 right, clamped.
    float panStereo() const { return channel_.panStereo(); }
    void SetPanStereo(float pan) { channel_.SetPanStereo(pan); }
    bool mute() const { return channel_.mute(); }
    void SetMute(bool mute) { channel_.SetMute(mute); }

    // ---- Playing ----
    // Plays the clip from the start (restarting it when already playing). A
    // source that is not live warns and stays silent.
    void Play();
    void Stop() { channel_.Stop(); }
    void Pause() { channel_.Pause(); }
    void UnPause() { channel_.UnPause(); }
    // False when stopped or paused, and once a clip without loop has played
    // through at its pitch.
    bool isPlaying() const { return channel_.isPlaying(); }
    bool isPaused() const { return channel_.isPaused(); }
    float time() const { return channel_.time(); }
    void SetTime(float seconds) { channel_.SetTime(seconds); }

    // ---- One-shots ----
    // Plays `clip` once over this source's own clip; many may overlap.
    void PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale = 1.0f);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    AudioChannel channel_;
};

}  // namespace tb
