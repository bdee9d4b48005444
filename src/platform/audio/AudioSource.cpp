/*
 * Ties an AudioChannel to the component's life: enabling may start the clip, disabling stops the
 * channel and destroying releases it. Play and PlayOneShot refuse with a warning unless the
 * component is active and enabled.
 */
#include "platform/audio/AudioSource.h"

#include "platform/core/Log.h"

namespace tb {

void AudioSource::Play() {
    if (!isActiveAndEnabled()) {
        Log::Warning("Can not play a disabled audio source");
        return;
    }
    channel_.Play();
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale) {
    if (!isActiveAndEnabled()) {
        Log::Warning("Can not play a disabled audio source");
        return;
    }
    channel_.PlayOneShot(std::move(clip), volumeScale);
}

void AudioSource::OnEnable() {
    if (playOnAwake && channel_.clip()) channel_.Play();
}

void AudioSource::OnDisable() { channel_.Stop(); }

void AudioSource::OnDestroy() { channel_.Release(); }

}  // namespace tb
