/*
 * Feeds pointer events into Input, ticks a world that holds an InputSystem, and reads the result
 * back as touches and as a mouse. Injected events take effect at the next frame, so each step goes
 * in the order inject, Frame, check. The input state is static and shared by the tests, which is
 * why it is reset around each one.
 */
#include "platform/core/Input.h"

#include <gtest/gtest.h>

namespace tb {
namespace {

class InputTest : public ::testing::Test {
protected:
    World world;
    void SetUp() override {
        // Clears what earlier code in the same process may have left in the static state before
        // the system first reads it.
        Input::Reset();
        world.AddSystem(std::make_unique<InputSystem>());
    }
    void TearDown() override { Input::Reset(); }
    void Frame() { world.Tick(1.f / 60.f); }
};

TEST_F(InputTest, TapInOneBurstIsSeenPressedThenReleased) {
    Input::Inject(0, PointerAction::Down, {10, 20});
    // Both events arrive before one frame. The release is held back to the next frame, or a quick
    // tap would never show as pressed.
    Input::Inject(0, PointerAction::Up, {10, 20});
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(Input::mousePosition(), Vec2(10, 20));
    Frame();
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_FALSE(Input::GetMouseButton(0));
}

TEST_F(InputTest, TouchPhasesAndFingerIds) {
    Input::Inject(0, PointerAction::Down, {0, 0});
    Input::Inject(3, PointerAction::Down, {5, 5});
    Frame();
    ASSERT_EQ(Input::touchCount(), 2);
    // Index and finger id are different things: the second touch in the list carries id 3.
    EXPECT_EQ(Input::GetTouch(1).fingerId, 3);
    Input::Inject(3, PointerAction::Move, {7, 9});
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Moved);
    // The move from (5, 5) to (7, 9) gives the delta (2, 4).
    EXPECT_EQ(Input::GetTouch(1).deltaPosition, Vec2(2, 4));
    Input::Inject(0, PointerAction::Cancel, {0, 0});
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
    // The mouse follows the first finger, so cancelling that finger reads as a button release. On
    // the next frame the mouse passes to finger 3.
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    Frame();
    // The remaining finger is held but was not pressed this frame.
    EXPECT_EQ(Input::touchCount(), 1);
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::mousePosition(), Vec2(7, 9));
    EXPECT_EQ(Input::GetTouch(5).fingerId, 0);  // bad index: an empty touch
}

}  // namespace
}  // namespace tb
