/*
 * Forwards volume and pause to the process-wide AudioDevice, so every listener shares the same
 * values and no instance is needed.
 */
#include "platform/audio/AudioListener.h"

#include "platform/audio/AudioDevice.h"

namespace tb {

float AudioListener::volume() { return AudioDevice::MasterVolume(); }

void AudioListener::SetVolume(float volume) { AudioDevice::SetMasterVolume(volume); }

bool AudioListener::pause() { return AudioDevice::Paused(); }

void AudioListener::SetPause(bool pause) { AudioDevice::SetPaused(pause); }

}  // namespace tb
