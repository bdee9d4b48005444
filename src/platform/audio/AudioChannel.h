#pragma once
// AudioChannel: one voice on the sound device, the working part of an
// AudioSource. It plays a clip with a volume, a pitch, a loop flag and a
// stereo pan, can pause and resume, and can lay one-shot sounds over its clip.
// Its state is read back from the device, so "playing" turns false exactly
// when the clip has played through at its pitch; on the silent device that
// moment follows the game clock (AudioDevice::Advance).
//
// Sections: settings; playing; one-shots; lifetime.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace tb {

class AudioChannel {
public:
    AudioChannel() = default;
    ~AudioChannel();
    AudioChannel(const AudioChannel&) = delete;
    AudioChannel& operator=(const AudioChannel&) = delete;

    // ---- Settings ----
    const std::shared_ptr<AudioClip>& clip() const { return clip_; }
    // Takes another clip; what was playing stops. The same clip again changes nothing.
    void SetClip(std::shared_ptr<AudioClip> clip);
    // 0..1; values outside are clamped.
    float volume() const { return volume_; }
    void SetVolume(float volume);
    // Playback speed and pitch together (2 = an octave up, twice as fast); 0..3.
    float pitch() const { return pitch_; }
    void SetPitch(float pitch);
    // A looping clip starts over at its end and plays until stopped.
    bool loop() const { return loop_; }
    void SetLoop(bool loop);
    // -1 = full left, 0 = centre, +1 = full right; clamped.
    float panStereo() const { return pan_; }
    void SetPanStereo(float pan);
    // A muted channel keeps playing (its time runs) but is not heard.
    bool mute() const { return mute_; }
    void SetMute(bool mute);

    // ---- Playing ----
    // Plays the clip from the start (or from the time set while stopped);
    // restarts it when it is already playing or paused. Nothing without a clip.
    void Play();
    // Stops the clip and every one-shot; the time goes back to 0.
    void Stop();
    // Holds the clip and the one-shots where they are; UnPause goes on from there.
    void Pause();
    void UnPause();
    // True while the clip or a one-shot is sounding: false when stopped, paused,
    // or once a clip without loop has played through.
    bool isPlaying() const;
    bool isPaused() const;
    // How far into the clip it is, in the clip's own seconds (whatever the pitch).
    float time() const;
    // Moves the play position (clamped into the clip); while stopped, the next
    // Play starts there.
    void SetTime(float seconds);

    // ---- One-shots ----
    // Plays `clip` once over whatever this channel plays, at volume ×
    // `volumeScale`, without changing the channel's clip. Many may overlap.
    void PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale = 1.0f);

    // ---- Lifetime ----
    // Stops and hands the device's voice back; the channel makes a new one
    // when it is next played.
    void Release();

private:
    struct OneShot {
        unsigned source = 0;
        std::shared_ptr<AudioClip> clip;
        float volumeScale = 1;
    };

    // True when this channel's ids belong to the open device (dropping them otherwise).
    bool Current() const;
    // The main voice, made (with every setting applied) when missing.
    unsigned Voice();
    void Apply(unsigned source, float volumeScale, const AudioClip* clip) const;
    void ReapOneShots();
    void DropIds();

    std::shared_ptr<AudioClip> clip_;
    float volume_ = 1;
    float pitch_ = 1;
    float pan_ = 0;
    bool loop_ = false;
    bool mute_ = false;
    float startTime_ = 0;  // where the next Play starts, set while stopped

    unsigned source_ = 0;
    unsigned attached_ = 0;  // the clip's buffer on source_
    uint32_t generation_ = 0;
    std::vector<OneShot> oneShots_;
};

}  // namespace tb
