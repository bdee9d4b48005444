#pragma once
// RenderPhase: the renderer's turn in the frame loop. Added to a world as an
// engine system, it draws each frame: the cameras with a target texture,
// then those on the screen (each group by depth), then the 2D overlay, and
// shows the frame. It keeps the screen size and the renderer's frame in step
// (a window sets the size; headless, the size set on the command line sets
// the frame), and empties the one-frame draw queue once the frame is drawn.
// Without a renderer it only empties the queue (logic tests).
//
// Wiring it up (the game's start-up):
//   auto renderer = RenderSystem::Create({headless, width, height});
//   if (!renderer) return kExitCodeNoGraphics;  // the error line is already on the log
//   world.AddSystem(std::make_unique<RenderPhase>(renderer.get()));
// The renderer must outlive the world's frames; the interface adds its
// overlay drawer to the same renderer.
#include "platform/core/World.h"

namespace tb {

class RenderSystem;

class RenderPhase final : public EngineSystem {
public:
    explicit RenderPhase(RenderSystem* renderer) : renderer_(renderer) {}

    void OnRender(World& world) override;
    // Draws every live camera of the world in order (used by OnRender).
    static void RenderCameras(World& world);

private:
    RenderSystem* renderer_;
};

}  // namespace tb
