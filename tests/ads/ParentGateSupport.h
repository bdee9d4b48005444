#pragma once
// A grown-up passing the parent gate in a test, the way a player does: a
// finger on its hold button through the real input path, held for the gate's
// time, then let go. Worlds built without input or an interface get both.
#include <gtest/gtest.h>

#include <memory>

#include "ads/ParentGate.h"
#include "platform/core/Input.h"
#include "platform/core/World.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Selectable.h"

namespace tb::testing {

inline void EnsureGateInput(World& world) {
    if (!world.GetSystem<InputSystem>()) world.AddSystem(std::make_unique<InputSystem>());
    if (!world.GetSystem<EventSystem>()) world.AddSystem(std::make_unique<EventSystem>(world));
}

// Holds the open gate's button for `seconds` of frames `dt` long, then lets go.
inline void HoldParentGate(World& world, float seconds = ParentGate::kHoldSeconds + 0.1f, float dt = 0.02f) {
    EnsureGateInput(world);
    ASSERT_TRUE(ParentGate::IsOpen()) << "no parent gate is asking";
    const auto at = EventSystem::ScreenCenterOf(ParentGate::Instance->holdButton->gameObject());
    ASSERT_TRUE(at.has_value()) << "the gate's hold button is not on screen";
    Input::Inject(0, PointerAction::Down, *at);
    for (float t = 0; t < seconds; t += dt) world.Tick(dt);
    Input::Inject(0, PointerAction::Up, *at);
    world.Tick(dt);
}

}  // namespace tb::testing
