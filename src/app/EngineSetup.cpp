/*
 * Fills a world with the engine's systems; the order of the calls sets the order they run in
 * within a phase, so moving a line changes what a system sees in the same frame. The two pointer
 * systems get functions that look up the current camera and event system at each call, so no
 * pointer to a scene's object is kept here.
 */
#include "app/EngineSetup.h"

#include "app/TestAdOverlay.h"
#include "platform/ads/AdNetwork.h"
#include "platform/analytics/AnalyticsService.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Input.h"
#include "platform/core/TweenManager.h"
#include "platform/haptics/Haptics.h"
#include "platform/physics/ColliderPointerSystem.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderPhase.h"
#include "platform/touch/FingerTouchSystem.h"
#include "platform/ui/EventSystem.h"
#include "platform/web/WebClient.h"

namespace tb {

// `setup` is taken by value because the driver is moved out of it; the driver is optional.
void SetUpEngine(World& world, EngineSetup setup) {
    if (setup.driver) world.AddSystem(std::move(setup.driver));
    world.AddSystem(std::make_unique<InputSystem>());
    // value_or evaluates its argument either way, so Persistent() is called even when a folder was
    // given.
    AnalyticsService::Install(world, setup.dataFolder.value_or(DataFolder::Persistent()));
    AdNetwork::Install(world, setup.ads);
    world.AddSystem(std::make_unique<PhysicsWorld>());
    EventSystem& ui = world.AddSystem(std::make_unique<EventSystem>(world));
    if (setup.renderer) ui.AttachRenderer(*setup.renderer);
    // Colliders hear a press only when neither the interface nor an ad took it.
    world.AddSystem(std::make_unique<ColliderPointerSystem>(
        [](Vec2 screenPoint) -> std::optional<Ray> {
            Camera* camera = Camera::main();
            // With no main camera there is no ray, so a press can't be aimed at a collider.
            if (!camera) return std::nullopt;
            return camera->ScreenPointToRay(screenPoint);
        },
        [] {
            EventSystem* es = EventSystem::current();
            return AdNetwork::IsAdCoveringScreen() || (es && es->PressTakenThisFrame());
        }));
    // Every finger, for the toys that fingers hold and drag.
    world.AddSystem(std::make_unique<FingerTouchSystem>(
        [](Vec2 screenPoint) -> std::optional<Ray> {
            Camera* camera = Camera::main();
            if (!camera) return std::nullopt;
            return camera->ScreenPointToRay(screenPoint);
        },
        [](Vec2 screenPoint) {
            EventSystem* es = EventSystem::current();
            // Asks about this finger's point, not the whole frame, so a finger on a button doesn't
            // block another one beside it.
            return AdNetwork::IsAdCoveringScreen() || (es && es->IsPointerOverGameObject(screenPoint));
        }));
    world.AddSystem(std::make_unique<TweenManager>());
    Haptics::Install(world);
    // A null renderer here affects this phase alone; the event system was handed its own above.
    world.AddSystem(std::make_unique<RenderPhase>(setup.drawOnlyWhenAsked ? nullptr : setup.renderer));
    AudioSystem::Install(world, setup.audio);
    TestAdOverlay::Install(world);
    // Idle until something asks: a run without house ads makes no request.
    WebClient::Install(world);
}

}  // namespace tb
