#pragma once
// The engine systems the play-scene benchmarks run, without the game's own
// set-up (no ads, no saved state): input through the main camera, physics,
// the interface, tweens, haptics, drawing and silent audio. The programs
// that include this link the play scene's libraries already.
#include <memory>
#include <optional>

#include "platform/audio/AudioSystem.h"
#include "platform/core/Input.h"
#include "platform/core/TweenManager.h"
#include "platform/core/World.h"
#include "platform/haptics/Haptics.h"
#include "platform/physics/ColliderPointerSystem.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderPhase.h"
#include "platform/render/RenderSystem.h"
#include "platform/touch/FingerTouchSystem.h"
#include "platform/ui/EventSystem.h"

// The ray under a screen point through the main camera; none without one.
inline std::optional<tb::Ray> MainCameraRay(tb::Vec2 p) {
    tb::Camera* camera = tb::Camera::main();
    if (!camera) return std::nullopt;
    return camera->ScreenPointToRay(p);
}

// Adds the systems to `world`, ticking at `frame` seconds a frame and drawing with `renderer`.
inline void AddPlayBenchSystems(tb::World& world, tb::RenderSystem& renderer, float frame) {
    using namespace tb;
    world.SetFixedFrameTime(frame);
    world.AddSystem(std::make_unique<InputSystem>());
    world.AddSystem(std::make_unique<PhysicsWorld>());
    world.AddSystem(std::make_unique<EventSystem>(world)).AttachRenderer(renderer);
    world.AddSystem(std::make_unique<ColliderPointerSystem>(MainCameraRay, [] { return false; }));
    world.AddSystem(std::make_unique<FingerTouchSystem>(MainCameraRay, [](Vec2) { return false; }));
    world.AddSystem(std::make_unique<TweenManager>());
    Haptics::Install(world);
    world.AddSystem(std::make_unique<RenderPhase>(&renderer));
    AudioSystem::Install(world, AudioOutput::Silent);
}
