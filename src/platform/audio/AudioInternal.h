#pragma once
// Private to the audio library: the OpenAL side shared by the device, clips and
// sources. Never included by a public header.
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <cstdint>

namespace tb::audio_detail {

// The generation of the open device, opening speakers first when nothing is
// open; 0 when no device could be opened. Every open device gets a new
// generation, so an AL id made on an earlier device is known to be gone.
uint32_t EnsureOpen();
// The generation of the open device without opening one (0 when closed).
uint32_t Generation();
// True when the open context can turn stereo clips (AL_EXT_STEREO_ANGLES).
bool HasStereoAngles();

// AL objects made through these are deleted when the device closes, so the
// device never goes away with objects still attached to it.
ALuint NewSource();
void DeleteSource(ALuint source);
ALuint NewBuffer();
void DeleteBuffer(ALuint buffer);

}  // namespace tb::audio_detail
