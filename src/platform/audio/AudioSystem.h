#pragma once
// AudioSystem: the frame loop's sound step. Install it once at start-up:
//
//   AudioSystem::Install(world, headless ? AudioOutput::Silent : AudioOutput::Speakers);
//
// It opens the output and, at the end of every frame, mixes that frame's time
// on the silent device, so sources end, loop and report their time by the game
// clock (exactly repeatable in a fixed-dt run). On speakers the device keeps
// its own time.
#include "platform/audio/AudioDevice.h"
#include "platform/core/World.h"

namespace tb {

class AudioSystem : public EngineSystem {
public:
    explicit AudioSystem(AudioOutput output = AudioOutput::Speakers);
    // Adds the system to `world` and opens `output`; a second call returns the
    // system already there (and opens `output` in place of the first).
    static AudioSystem& Install(World& world, AudioOutput output = AudioOutput::Speakers);
    void OnEndOfFrame(World& world) override;
};

}  // namespace tb
