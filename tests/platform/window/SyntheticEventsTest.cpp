#include "platform/window/SyntheticEvents.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/render/GlContext.h"
#include "platform/render/RenderSystem.h"
#include "platform/window/WindowEvents.h"

namespace tb {
namespace {

// A window on SDL's offscreen driver (no display needed) and a world that
// reads input: events pushed into SDL's queue come back out of the window's
// own event path.
class SyntheticEventsTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        Log::SetEchoToStderr(false);
        RenderSystemOptions options;
        options.width = 90;
        options.height = 160;
        renderer = RenderSystem::Create(options);
        Log::SetEchoToStderr(true);
        if (!renderer) GTEST_SKIP() << "SDL's offscreen driver has no GL here";
        GlContext::KeepDriverLoaded();
        Input::Reset();
        world.AddSystem(std::make_unique<InputSystem>());
    }
    void TearDown() override {
        Input::Reset();
        unsetenv("SDL_VIDEODRIVER");
    }
    // Pushes one event and plays a frame that reads it.
    void Send(int finger, PointerAction action, Vec2 at) {
        ASSERT_TRUE(PushPointerEvent(window(), 90, 160, finger, action, at));
        ASSERT_TRUE(events.Pump(window(), 90, 160));
        world.Tick(1.f / 60.f);
    }
    void* window() { return renderer->context().NativeWindow(); }

    std::unique_ptr<RenderSystem> renderer;
    World world;
    WindowEvents events;
};

// The mouse lands on the nearest whole window unit; the frame's y axis is
// flipped back, so a tap near the top of the frame is still near the top.
TEST_F(SyntheticEventsTest, FingerZeroIsTheMouseAtTheSamePoint) {
    const Vec2 points[] = {{0, 0}, {10.2f, 150.7f}, {89, 159}, {45, 80}};
    for (Vec2 p : points) {
        SCOPED_TRACE(testing::Message() << p.x << ", " << p.y);
        Send(0, PointerAction::Down, p);
        EXPECT_TRUE(Input::GetMouseButtonDown(0));
        EXPECT_NEAR(Input::mousePosition().x, p.x, 0.5f);
        EXPECT_NEAR(Input::mousePosition().y, p.y, 0.5f);
        Send(0, PointerAction::Move, p + Vec2(3, -4));
        EXPECT_TRUE(Input::GetMouseButton(0));
        EXPECT_NEAR(Input::mousePosition().y, p.y - 4, 0.5f);
        Send(0, PointerAction::Up, p);
        EXPECT_TRUE(Input::GetMouseButtonUp(0));
    }
}

// Other fingers are touch-screen fingers at exactly their point; the window
// gives them its own small ids, first free first, as it does a player's.
TEST_F(SyntheticEventsTest, OtherFingersAreTouchesAtTheirPoints) {
    Send(3, PointerAction::Down, {20.25f, 30.5f});
    Send(5, PointerAction::Down, {70, 140});
    ASSERT_EQ(Input::touchCount(), 2);
    const PointerTouch a = Input::GetTouch(0).fingerId == 0 ? Input::GetTouch(0) : Input::GetTouch(1);
    const PointerTouch b = Input::GetTouch(0).fingerId == 1 ? Input::GetTouch(0) : Input::GetTouch(1);
    EXPECT_EQ(a.fingerId, 0);
    EXPECT_EQ(b.fingerId, 1);
    EXPECT_NEAR(a.position.x, 20.25f, 1e-3f);
    EXPECT_NEAR(a.position.y, 30.5f, 1e-3f);
    EXPECT_NEAR(b.position.y, 140.f, 1e-3f);
    Send(3, PointerAction::Up, {20.25f, 30.5f});
    Send(5, PointerAction::Up, {70, 140});
    world.Tick(1.f / 60.f);
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_FALSE(Input::GetMouseButton(0));
}

}  // namespace
}  // namespace tb
