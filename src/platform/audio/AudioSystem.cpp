#include "platform/audio/AudioSystem.h"

namespace tb {

AudioSystem::AudioSystem(AudioOutput output) { AudioDevice::Open(output); }

// After the frame's destroys, so a source destroyed this frame is not mixed
// on into it, and before a scene load, whose new sources start next frame.
void AudioSystem::OnEndOfFrame(World& world) { AudioDevice::Advance(world.time().deltaTime); }

}  // namespace tb
