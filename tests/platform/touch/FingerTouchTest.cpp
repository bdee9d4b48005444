/*
 * Drives simulated fingers through a ticking World and checks which object each finger holds and
 * where dragging leaves it. Tests inject pointer events, run frames, then compare hold state and
 * positions. The fixture hands the touch system two rules: how a pixel becomes a ray, and which
 * pixels belong to the interface. Input and Screen are global state, so both are put back after
 * each test.
 */
#include <gtest/gtest.h>

#include "platform/core/Input.h"
#include "platform/core/Screen.h"
#include "platform/core/TweenManager.h"
#include "platform/core/Tweens.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/touch/FingerDrag.h"
#include "platform/touch/FingerGrab.h"
#include "platform/touch/FingerTouchSystem.h"

namespace tb {
namespace {

// Counts solid and trigger contacts in one number, so a test need not care which of the two
// callbacks reports the touch.
struct ContactLog : Component {
    int enters = 0;
    void OnCollisionEnter(const Collision&) override { ++enters; }
    void OnTriggerEnter(Collider&) override { ++enters; }
};

// A camera looking along +z from z = -10, 100 pixels to a unit; the
// interface covers the screen left of x = 50 pixels.
class FingerTouchTest : public ::testing::Test {
protected:
    World world;
    // Read while the fixture is constructed, before SetUp changes the size, so TearDown can
    // restore the real values.
    int savedWidth = Screen::Width(), savedHeight = Screen::Height();

    void SetUp() override {
        Input::Reset();
        Screen::SetSize(1000, 1000);
        world.AddSystem(std::make_unique<InputSystem>());
        world.AddSystem(std::make_unique<PhysicsWorld>());
        // Pixels divided by 100 give world x and y, so pixel (320, 280) becomes a ray from (3.2,
        // 2.8, -10). The ray runs parallel to z and meets the same x and y at any depth.
        world.AddSystem(std::make_unique<FingerTouchSystem>(
            [](Vec2 p) { return std::optional<Ray>(Ray({p.x / 100, p.y / 100, -10}, {0, 0, 1})); },
            [](Vec2 p) { return p.x < 50; }));
        world.AddSystem(std::make_unique<TweenManager>());
    }
    void TearDown() override {
        Input::Reset();
        Screen::SetSize(savedWidth, savedHeight);
    }

    GameObject& Draggable(const std::string& name, Vec3 at) {
        GameObject& o = world.CreateObject(name);
        o.transform().SetPosition(at);
        // One unit is 100 pixels, so a toy at (3, 3) lies under pixels 250 to 350 on both axes.
        o.AddComponent<BoxCollider>().SetSize(Vec3(1.f));
        o.AddComponent<FingerGrab>();
        o.AddComponent<FingerDrag>();
        return o;
    }
    void Frame(float dt = 0.02f) { world.Tick(dt); }
    static void Down(int finger, Vec2 at) { Input::Inject(finger, PointerAction::Down, at); }
    static void Move(int finger, Vec2 to) { Input::Inject(finger, PointerAction::Move, to); }
    static void Up(int finger, Vec2 at) { Input::Inject(finger, PointerAction::Up, at); }
};

void ExpectAt(const GameObject& o, Vec3 p) {
    Vec3 at = o.transform().position();
    EXPECT_NEAR(at.x, p.x, 1e-4f) << o.name;
    EXPECT_NEAR(at.y, p.y, 1e-4f) << o.name;
    EXPECT_NEAR(at.z, p.z, 1e-4f) << o.name;
}

TEST_F(FingerTouchTest, HeldObjectFollowsTheFingerWithoutJumpingToItAndStaysInItsBox) {
    GameObject& toy = Draggable("Toy", {3, 3, 0});
    toy.GetComponent<FingerDrag>()->limits = FingerDrag::Box{{0, 0, -1}, {5, 5, 1}};
    // The press lands at (3.2, 2.8), which is (0.2, -0.2) from the toy's middle. That offset is
    // kept: the toy stays put at first, then a move of (50, -100) pixels takes it by (0.5, -1) to
    // (3.5, 2).
    Down(0, {320, 280});  // off the middle of the toy
    Frame();
    EXPECT_TRUE(toy.GetComponent<FingerGrab>()->held());
    ExpectAt(toy, {3, 3, 0});
    Move(0, {370, 180});
    Frame();
    ExpectAt(toy, {3.5f, 2, 0});
    // With the offset kept, pixel 900 would put the middle at x = 8.8. The limit cuts it to 5,
    // while y stays at 2.
    Move(0, {900, 180});  // past the box
    Frame();
    ExpectAt(toy, {5, 2, 0});
    Up(0, {900, 180});
    // Two frames, because a hold may outlast the frame that brings the release; the quick tap test
    // depends on that.
    Frame();
    Frame();
    EXPECT_FALSE(toy.GetComponent<FingerGrab>()->held());
    Down(0, {100, 800});
    Move(0, {200, 800});
    Frame();
    Frame();
    ExpectAt(toy, {5, 2, 0});  // a finger elsewhere moves nothing
}

TEST_F(FingerTouchTest, DisablingLetsGoAndEnablingAgainWaitsForANewPress) {
    GameObject& toy = Draggable("Toy", {3, 3, 0});
    FingerGrab& grab = *toy.GetComponent<FingerGrab>();
    Down(0, {300, 300});
    Frame();
    grab.SetEnabled(false);
    // No frame runs in between: switching off ends the hold at once.
    EXPECT_FALSE(grab.held());
    Move(0, {500, 300});
    Frame();
    grab.SetEnabled(true);
    // Finger 0 was never lifted, so it is still down here. The grab must not adopt it again
    // without a new press.
    Move(0, {600, 300});
    Frame();
    EXPECT_FALSE(grab.held());
    ExpectAt(toy, {3, 3, 0});
    Up(0, {600, 300});
    Frame();
    Frame();
    Down(0, {300, 300});
    Frame();
    // From x = 3, a move of 100 pixels gives 4. Movement made while the grab was off must not be
    // added.
    Move(0, {400, 300});
    Frame();
    ExpectAt(toy, {4, 3, 0});  // from where it was, not from where the old finger went
}

TEST_F(FingerTouchTest, TwoFingersDragTwoObjectsIndependently) {
    GameObject& a = Draggable("A", {2, 2, 0});
    GameObject& b = Draggable("B", {6, 6, 0});
    Down(0, {200, 200});
    Down(1, {600, 600});
    Frame();
    // Finger 0 moves 200 pixels in y and finger 1 moves 200 in x, so a mixed-up finger id would
    // show on the wrong axis.
    Move(0, {200, 400});
    Move(1, {800, 600});
    Frame();
    ExpectAt(a, {2, 4, 0});
    ExpectAt(b, {8, 6, 0});
    Up(0, {200, 400});
    Frame();
    Frame();
    Move(1, {800, 700});
    Frame();
    EXPECT_FALSE(a.GetComponent<FingerGrab>()->held());
    ExpectAt(b, {8, 7, 0});
    // A second finger on an object already held takes nothing.
    Down(2, {800, 700});
    Frame();
    // By now b's middle is at pixel (800, 700), so finger 2 lands right on it and the first holder
    // still keeps it.
    EXPECT_EQ(b.GetComponent<FingerGrab>()->fingerId(), 1);
}

TEST_F(FingerTouchTest, PressesTheInterfaceTakesReachNoGrab) {
    // The toy covers pixels -20 to 80 in x, so the ray at pixel 30 does hit it. Just the interface
    // rule, x below 50, stops the grab.
    GameObject& toy = Draggable("Toy", {0.3f, 3, 0});
    GameObject& presser = world.CreateObject("Presser");
    // This object has no collider and takes fingers that land anywhere, so it checks that the
    // interface rule covers that path too.
    presser.AddComponent<FingerGrab>().anyFinger = true;
    Down(0, {30, 300});  // over the toy's left edge, under the interface
    Frame();
    EXPECT_FALSE(toy.GetComponent<FingerGrab>()->held());
    EXPECT_FALSE(presser.GetComponent<FingerGrab>()->held());
}

TEST_F(FingerTouchTest, AnyFingerTakesAFreeFingerDownElsewhereAndSnapsUnderIt) {
    GameObject& toy = Draggable("Toy", {3, 3, 0});
    GameObject& presser = world.CreateObject("Presser");
    presser.transform().SetPosition({0, 0, 2});
    auto& grab = presser.AddComponent<FingerGrab>();
    grab.anyFinger = true;
    presser.AddComponent<FingerDrag>().snap = true;
    Down(0, {300, 300});  // on the toy: the toy's
    Down(1, {700, 500});  // elsewhere: the presser's
    Frame();
    EXPECT_EQ(toy.GetComponent<FingerGrab>()->fingerId(), 0);
    EXPECT_EQ(grab.fingerId(), 1);
    // Snapping moves the middle under the finger, pixel (700, 500) to (7, 5), and keeps the
    // object's own depth of 2.
    ExpectAt(presser, {7, 5, 2});
    Down(2, {800, 800});  // no free presser left
    Frame();
    EXPECT_EQ(grab.fingerId(), 1);
}

TEST_F(FingerTouchTest, QuickTapHoldsThroughAPhysicsStepSoAPresserTouches) {
    GameObject& target = world.CreateObject("Target");
    target.transform().SetPosition({5, 5, 2});
    target.AddComponent<BoxCollider>().SetSize(Vec3(0.5f));
    ContactLog& log = target.AddComponent<ContactLog>();
    GameObject& presser = world.CreateObject("Presser");
    // Same depth as the target but far from it in x and y, so a contact can come just from
    // snapping under the finger.
    presser.transform().SetPosition({0, 0, 2});
    presser.AddComponent<SphereCollider>().SetRadius(0.1f);
    presser.AddComponent<Rigidbody>().SetKinematic(true);
    auto& grab = presser.AddComponent<FingerGrab>();
    grab.anyFinger = true;
    grab.collidersOnlyWhileHeld = true;
    presser.AddComponent<FingerDrag>().snap = true;
    Frame();
    EXPECT_FALSE(presser.GetComponent<SphereCollider>()->enabled());
    // Press and release both arrive before the next frame, so the grab never sees a frame with the
    // finger resting on the screen.
    Down(0, {500, 500});
    Up(0, {500, 500});
    // The six frames add up to 0.03 s. The hold has to survive the frames without a physics step,
    // and still be over by the end.
    for (int i = 0; i < 6; ++i) Frame(0.005f);  // frames shorter than a step
    EXPECT_FALSE(grab.held());
    EXPECT_FALSE(presser.GetComponent<SphereCollider>()->enabled());
    EXPECT_EQ(log.enters, 1);
}

TEST_F(FingerTouchTest, TweenAlongThePlaneNormalRunsAlongsideTheDrag) {
    GameObject& toy = Draggable("Toy", {3, 3, 0});
    Down(0, {300, 300});
    Frame();
    // The tween ends after 0.1 s, well within the ten frames of 0.02 s. Meanwhile the finger
    // covers 200 pixels, taking x from 3 to 5. If the drag wrote back an old z, or the tween an
    // old x, one would undo the other.
    Tweens::MoveZ(toy.transform(), 2, 0.1f).SetEase(Ease::Linear);
    for (int i = 1; i <= 10; ++i) {
        Move(0, {300.f + 20.f * i, 300});
        Frame();
    }
    ExpectAt(toy, {5, 3, 2});
}

TEST_F(FingerTouchTest, TurnModeCarriesTheFacingSideWithTheFinger) {
    GameObject& cube = Draggable("Cube", {3, 3, 0});
    cube.GetComponent<FingerDrag>()->turn = true;
    Down(0, {300, 300});
    Frame();
    // Turning goes at 0.4 degrees per pixel, so 90 degrees takes 225 pixels.
    Move(0, {300.f + 90.f / 0.4f, 300});  // a quarter turn
    Frame();
    // In turn mode the finger rotates the object without carrying it; a plain drag would have left
    // it at x = 5.25.
    ExpectAt(cube, {3, 3, 0});
    // The side that faced the camera (-z) now faces right (+x).
    Vec3 facing = cube.transform().TransformDirection({0, 0, -1});
    EXPECT_NEAR(facing.x, 1, 1e-4f);
    EXPECT_NEAR(facing.z, 0, 1e-4f);
}

}  // namespace
}  // namespace tb
