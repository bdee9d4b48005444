#include "platform/audio/AudioSystem.h"

#include <memory>

namespace tb {

AudioSystem::AudioSystem(AudioOutput output) { AudioDevice::Open(output); }

AudioSystem& AudioSystem::Install(World& world, AudioOutput output) {
    if (AudioSystem* existing = world.GetSystem<AudioSystem>()) {
        AudioDevice::Open(output);
        return *existing;
    }
    return world.AddSystem(std::make_unique<AudioSystem>(output));
}

// After the frame's destroys, so a source destroyed this frame is not mixed
// on into it, and before a scene load, whose new sources start next frame.
void AudioSystem::OnEndOfFrame(World& world) { AudioDevice::Advance(world.time().deltaTime); }

}  // namespace tb
