#pragma once
// The engine the game runs on, set up in one place for the game and for the
// tests that play the whole game, so both run the same systems in the same
// order: the driver (a script) and input first, then the services that answer
// at the start of a frame (analytics, ads), physics in the fixed steps, the
// interface's pointer events before the colliders', tweens, drawing, and sound
// at the end of the frame. The simulated ads are drawn over the game by an
// overlay that survives scene loads.
#include <memory>
#include <optional>

#include "platform/ads/AdNetworkMode.h"
#include "platform/audio/AudioDevice.h"
#include "platform/core/World.h"
#include "platform/services/DataFolder.h"

namespace tb {

class RenderSystem;

struct EngineSetup {
    // Draws the frames and the interface; without one the world runs its logic
    // and empties the one-frame draws (tests).
    RenderSystem* renderer = nullptr;
    // Headless runs nobody watches skip drawing their frames; whoever reads a
    // frame back draws it first. The interface still draws into `renderer`.
    bool drawOnlyWhenAsked = false;
    // Speakers for a person at the machine; silent when the clock is fixed,
    // so sound follows the game clock exactly.
    AudioOutput audio = AudioOutput::Silent;
    AdNetworkMode ads;
    // Where the services keep their files (what the analytics layer sent);
    // nothing: the persistent data folder as it is at set-up.
    std::optional<DataFolder> dataFolder;
    // Runs first in every phase, before the input system reads the frame's
    // input, so the input it injects is seen in the same frame (the script
    // runner).
    std::unique_ptr<EngineSystem> driver;
};

// Adds the engine's systems to `world` in frame order and installs the ad
// overlay. Call it once, before the first scene loads; a system added
// afterwards runs after the engine's in each phase.
void SetUpEngine(World& world, EngineSetup setup);

}  // namespace tb
