#include "platform/physics/PhysicsWorld.h"

#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsScene.h"
#include "platform/core/Log.h"
#include "platform/physics/MeshCollider.h"

namespace tb {
namespace {

constexpr float kContactGap = 0.0101f;  // solid pairs count as touching within 0.01

class PhysicsWorldTest : public ::testing::Test, public PhysicsScene {
protected:
    // A static floor whose top is at y = 0 and a dynamic ball of radius 0.5 above it.
    GameObject& floor = Box("Floor", {0, -0.5f, 0}, {10, 1, 10});
    EventLog& floorLog = floor.AddComponent<EventLog>();
    GameObject& ball = Ball("Ball", {0, 1.5f, 0});
    Rigidbody& body = ball.AddComponent<Rigidbody>();
    EventLog& ballLog = ball.AddComponent<EventLog>();

    // Steps until the ball's first contact; how many steps it took, or -1.
    int StepUntilContact(int limit = 100) {
        for (int i = 1; i <= limit; ++i) {
            Step();
            if (!ballLog.lines.empty()) return i;
        }
        return -1;
    }
};

TEST_F(PhysicsWorldTest, FallingBallEntersOnceThenStaysThenExitsWhenLifted) {
    ASSERT_GT(StepUntilContact(), 1);
    EXPECT_EQ(ballLog.lines, std::vector<std::string>{"enter Floor"});
    EXPECT_EQ(floorLog.lines, std::vector<std::string>{"enter Ball"});

    // Resting on the floor, long enough for the ball to fall asleep: one stay
    // per step and nothing else.
    ballLog.Clear();
    floorLog.Clear();
    Step(150);
    EXPECT_EQ(ballLog.Count("stay Floor"), 150);
    EXPECT_EQ(floorLog.Count("stay Ball"), 150);
    EXPECT_EQ(ballLog.lines.size(), 150u);
    EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.02f);
    EXPECT_TRUE(body.IsSleeping());

    ballLog.Clear();
    floorLog.Clear();
    ball.transform().SetPosition({0, 3, 0});
    Step();
    EXPECT_EQ(ballLog.lines, std::vector<std::string>{"exit Floor"});
    EXPECT_EQ(floorLog.lines, std::vector<std::string>{"exit Ball"});
    EXPECT_FALSE(body.IsSleeping());
    EXPECT_LT(ball.transform().position().y, 3.f);  // woken by the move, it falls again
}

TEST_F(PhysicsWorldTest, CollisionNamesTheOtherSideWithNormalsFacingEachReceiver) {
    ASSERT_GT(StepUntilContact(), 0);
    ASSERT_EQ(ballLog.collisions.size(), 1u);
    const Collision& seenByBall = ballLog.collisions[0];
    EXPECT_EQ(seenByBall.collider.Get(), floor.GetComponent<BoxCollider>());
    EXPECT_FALSE(seenByBall.rigidbody);
    EXPECT_EQ(seenByBall.transform(), &floor.transform());
    ASSERT_GE(seenByBall.contactCount(), 1);
    ContactPoint p = seenByBall.GetContact(0);
    EXPECT_NEAR(p.normal.y, 1.f, 1e-3f);  // from the floor up towards the ball
    // Within one step's fall (about 0.09) of the floor's top.
    EXPECT_NEAR(p.point.y, 0.f, 0.1f);
    EXPECT_LT(p.separation, kContactGap);
    EXPECT_EQ(p.thisCollider.Get(), ball.GetComponent<SphereCollider>());
    // The floor comes up at the falling ball.
    EXPECT_GT(seenByBall.relativeVelocity.y, 1.f);

    const Collision& seenByFloor = floorLog.collisions[0];
    EXPECT_EQ(seenByFloor.rigidbody.Get(), &body);
    EXPECT_NEAR(seenByFloor.GetContact(0).normal.y, -1.f, 1e-3f);
    EXPECT_NEAR(seenByFloor.relativeVelocity.y, -seenByBall.relativeVelocity.y, 1e-4f);

    LogCapture log;
    EXPECT_EQ(seenByBall.GetContact(99).otherCollider.Get(), nullptr);
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST_F(PhysicsWorldTest, TransformsFollowTheBodyAtEveryFixedStep) {
    // Free fall, semi-implicit: after n steps y drops by g dt^2 n (n + 1) / 2.
    floor.SetActive(false);
    Step(10);
    float dt = 0.02f;
    EXPECT_NEAR(body.velocity().y, -9.81f * dt * 10, 1e-3f);
    EXPECT_NEAR(ball.transform().position().y, 1.5f - 9.81f * dt * dt * 10 * 11 / 2, 1e-3f);
}

TEST_F(PhysicsWorldTest, DisabledColliderLeavesTheWorldAndEndsItsContacts) {
    ASSERT_GT(StepUntilContact(), 0);
    int objects = physics.simulatedObjectCount();
    ballLog.Clear();
    floorLog.Clear();
    floor.GetComponent<BoxCollider>()->SetEnabled(false);
    EXPECT_EQ(physics.simulatedObjectCount(), objects - 1);
    Step();
    EXPECT_EQ(ballLog.lines, std::vector<std::string>{"exit Floor"});
    EXPECT_EQ(floorLog.lines, std::vector<std::string>{"exit Ball"});
    Step(15);
    EXPECT_EQ(ballLog.lines.size(), 1u);
    EXPECT_LT(ball.transform().position().y, 0.1f);  // nothing holds it any more

    // Back on: it meets the ball again, wherever the ball is by then.
    ball.transform().SetPosition({0, 0.5f, 0});
    body.SetVelocity(Vec3(0.f));
    floor.GetComponent<BoxCollider>()->SetEnabled(true);
    ballLog.Clear();
    Step();
    EXPECT_EQ(ballLog.lines, std::vector<std::string>{"enter Floor"});
}

TEST_F(PhysicsWorldTest, InactiveObjectTakesNoPartAndItsPartnerHearsTheExit) {
    ASSERT_GT(StepUntilContact(), 0);
    int objects = physics.simulatedObjectCount();
    ballLog.Clear();
    floorLog.Clear();
    ball.SetActive(false);
    EXPECT_EQ(physics.simulatedObjectCount(), objects - 1);
    EXPECT_EQ(physics.colliderCount(), 1);
    Step();
    EXPECT_EQ(floorLog.lines, std::vector<std::string>{"exit Ball"});
    EXPECT_TRUE(ballLog.lines.empty());  // an inactive object hears nothing
    Vec3 parked = ball.transform().position();
    Step(10);
    EXPECT_EQ(ball.transform().position(), parked);

    ball.SetActive(true);
    Step();
    EXPECT_EQ(physics.simulatedObjectCount(), objects);
    EXPECT_EQ(floorLog.Count("enter Ball"), 1);
}

TEST_F(PhysicsWorldTest, DestroyedColliderIsNeverNamedInAnExit) {
    ASSERT_GT(StepUntilContact(), 0);
    world.Destroy(ball);
    Step();  // destroyed at the end of this frame
    floorLog.Clear();
    Step();
    EXPECT_TRUE(floorLog.lines.empty());
    EXPECT_EQ(physics.colliderCount(), 1);
    EXPECT_EQ(physics.activePairCount(), 0);
}

TEST_F(PhysicsWorldTest, HandlerThatSwitchesItsColliderOffStillGetsAMatchingExit) {
    // As a bubble does when it pops on its first contact.
    struct OffOnContact : Component {
        void OnCollisionEnter(const Collision&) override { gameObject().GetComponent<BoxCollider>()->SetEnabled(false); }
    };
    floor.AddComponent<OffOnContact>();
    ASSERT_GT(StepUntilContact(), 0);
    EXPECT_EQ(ballLog.lines, std::vector<std::string>{"enter Floor"});
    EXPECT_EQ(floorLog.lines, std::vector<std::string>{"enter Ball"});
    Step();
    EXPECT_EQ(ballLog.lines, (std::vector<std::string>{"enter Floor", "exit Floor"}));
    EXPECT_EQ(floorLog.lines, (std::vector<std::string>{"enter Ball", "exit Ball"}));
}

TEST_F(PhysicsWorldTest, RigidBodyAddedAndRemovedAtRunTime) {
    // A static box in the air does not fall until it gets a body.
    GameObject& crate = Box("Crate", {3, 2, 0});
    EventLog& crateLog = crate.AddComponent<EventLog>();
    Step(5);
    EXPECT_EQ(crate.transform().position(), Vec3(3, 2, 0));
    Rigidbody& rb = crate.AddComponent<Rigidbody>();
    rb.AddForce({0, 0, 50}, ForceMode::Impulse);  // acts in the very next step
    Step();
    EXPECT_LT(crate.transform().position().y, 2.f);
    EXPECT_NEAR(rb.velocity().z, 50.f, 1e-3f);

    // Without its body it stays where it is, static again.
    rb.SetVelocity(Vec3(0.f));
    world.Destroy(rb);
    Vec3 at = crate.transform().position();
    Step(5);
    EXPECT_EQ(crate.transform().position(), at);
    EXPECT_TRUE(crateLog.lines.empty());
}

TEST_F(PhysicsWorldTest, ChildCollidersMoveWithTheirParentsBody) {
    // The ball's body carries a box on a child object, one unit to the side.
    GameObject& arm = world.CreateObject("Arm", &ball.transform());
    arm.transform().SetLocalPosition({3, 0, 0});
    arm.AddComponent<BoxCollider>();
    EventLog& armLog = arm.AddComponent<EventLog>();
    ASSERT_GT(StepUntilContact(), 0);
    Step(20);
    // Both rest on the floor as one body; the arm reports its own contact.
    EXPECT_GE(armLog.Count("stay Floor"), 1);
    EXPECT_NEAR(arm.transform().position().y, 0.5f, 0.05f);
    EXPECT_EQ(physics.simulatedObjectCount(), 2);  // the floor and one body
}

TEST_F(PhysicsWorldTest, KinematicBodyIsMovedOnlyByItsTransformAndPushesOthers) {
    body.SetKinematic(true);
    Step(10);
    EXPECT_EQ(ball.transform().position(), Vec3(0, 1.5f, 0));
    body.AddForce({0, 100, 0});
    Step();
    EXPECT_EQ(ball.transform().position(), Vec3(0, 1.5f, 0));

    // A kinematic paddle swept into a resting crate shoves it along.
    GameObject& crate = Box("Crate", {3, 0.5f, 0});
    Rigidbody& rb = crate.AddComponent<Rigidbody>();
    Step(10);
    ball.transform().SetPosition({1.5f, 0.6f, 0});
    Step();
    for (int i = 0; i < 20; ++i) {
        ball.transform().Translate({0.05f, 0, 0}, Space::World);
        Step();
    }
    EXPECT_GT(crate.transform().position().x, 3.2f);
    EXPECT_GT(rb.velocity().x, 0.5f);
}

TEST_F(PhysicsWorldTest, ShapesTakeTheLossyScaleOfTheirHierarchy) {
    // A unit box under a parent stretched twice in height, centred at y = 3:
    // its top is at 4, so the ball comes to rest at 4.5.
    floor.SetActive(false);
    GameObject& stand = world.CreateObject("Stand");
    stand.transform().SetLocalScale({4, 2, 4});
    GameObject& top = world.CreateObject("Top", &stand.transform());
    top.transform().SetLocalPosition({0, 1.5f, 0});
    top.AddComponent<BoxCollider>();
    ball.transform().SetPosition({0, 5, 0});
    Step(60);
    EXPECT_NEAR(ball.transform().position().y, 4.5f, 0.02f);

    // Grown at run time, the box pushes the ball up with it.
    stand.transform().SetLocalScale({4, 2.5f, 4});  // top now at 1.5 x 2.5 + 1.25 = 5
    Step(30);
    EXPECT_NEAR(ball.transform().position().y, 5.5f, 0.05f);
}

TEST_F(PhysicsWorldTest, KinematicColliderTouchingAStaticOneReportsContact) {
    // A stick the player drags (kinematic) against a toy with no body.
    GameObject& toy = Box("Toy", {5, 1, 0});
    EventLog& toyLog = toy.AddComponent<EventLog>();
    GameObject& stick = Box("Stick", {3, 1, 0}, {1, 0.2f, 0.2f});
    Rigidbody& rb = stick.AddComponent<Rigidbody>();
    rb.SetKinematic(true);
    Step();
    EXPECT_TRUE(toyLog.lines.empty());
    stick.transform().SetPosition({4.2f, 1, 0});
    Step();
    EXPECT_EQ(toyLog.lines, std::vector<std::string>{"enter Stick"});
    ASSERT_EQ(toyLog.collisions.size(), 1u);
    EXPECT_EQ(toyLog.collisions[0].rigidbody.Get(), &rb);
    EXPECT_EQ(toy.transform().position(), Vec3(5, 1, 0));  // neither pushes the other
}

TEST_F(PhysicsWorldTest, StaticCollidersNeverReportEachOther) {
    GameObject& a = Box("A", {5, 5, 0});
    EventLog& aLog = a.AddComponent<EventLog>();
    Box("B", {5.5f, 5, 0});
    GameObject& trigger = Box("T", {5, 5.5f, 0});
    trigger.GetComponent<BoxCollider>()->SetTrigger(true);
    Step(3);
    EXPECT_TRUE(aLog.lines.empty());
    EXPECT_EQ(physics.activePairCount(), 0);
}

// ---- Triggers ----

class TriggerTest : public ::testing::Test, public PhysicsScene {
protected:
    GameObject& zone = Box("Zone", {0, 0, 0}, {2, 2, 2});
    EventLog& zoneLog = zone.AddComponent<EventLog>();
    GameObject& probe = Ball("Probe", {-3, 0, 0});
    EventLog& probeLog = probe.AddComponent<EventLog>();
    TriggerTest() {
        zone.GetComponent<BoxCollider>()->SetTrigger(true);
        Rigidbody& rb = probe.AddComponent<Rigidbody>();
        rb.SetKinematic(true);
    }
};

TEST_F(TriggerTest, EnterThenOneStayPerFixedStepThenExit) {
    Step();
    EXPECT_TRUE(zoneLog.lines.empty());
    probe.transform().SetPosition({0.8f, 0, 0});
    Step();
    EXPECT_EQ(zoneLog.lines, std::vector<std::string>{"trigger-enter Probe"});
    EXPECT_EQ(probeLog.lines, std::vector<std::string>{"trigger-enter Zone"});

    // Frames of 0.04 s hold two fixed steps each: stays count steps, not frames.
    zoneLog.Clear();
    for (int i = 0; i < 5; ++i) world.Tick(0.04f);
    EXPECT_EQ(zoneLog.Count("trigger-stay Probe"), 10);
    EXPECT_EQ(zoneLog.lines.size(), 10u);

    zoneLog.Clear();
    probeLog.Clear();
    probe.transform().SetPosition({3, 0, 0});
    world.Tick(0.02f);
    EXPECT_EQ(zoneLog.lines, std::vector<std::string>{"trigger-exit Probe"});
    EXPECT_EQ(probeLog.lines, std::vector<std::string>{"trigger-exit Zone"});
}

TEST_F(TriggerTest, OverlapMeansTouchingNotJustNearby) {
    // The bounding boxes overlap at the corner, the shapes do not.
    probe.transform().SetPosition({1.4f, 1.4f, 0});
    Step(2);
    EXPECT_TRUE(zoneLog.lines.empty());
    probe.transform().SetPosition({1.4f, 0.9f, 0});
    Step();
    EXPECT_EQ(zoneLog.lines, std::vector<std::string>{"trigger-enter Probe"});
}

TEST_F(TriggerTest, DynamicBodyFallsThroughATriggerReportingIt) {
    probe.SetActive(false);
    GameObject& drop = Ball("Drop", {0, 3, 0});
    drop.AddComponent<Rigidbody>();
    EventLog& dropLog = drop.AddComponent<EventLog>();
    Step(60);
    EXPECT_LT(drop.transform().position().y, -3.f);
    EXPECT_EQ(dropLog.Count("trigger-enter Zone"), 1);
    EXPECT_EQ(dropLog.Count("trigger-exit Zone"), 1);
    EXPECT_EQ(dropLog.Count("enter Zone"), 0);
}

TEST_F(TriggerTest, MeshTriggerReportsABallCrossingItsSurface) {
    // A closed tetrahedron as a trigger mesh.
    GameObject& shell = world.CreateObject("Shell");
    shell.transform().SetPosition({10, 0, 0});
    std::vector<Vec3> v{{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {0, 0, 2}};
    std::vector<uint32_t> t{0, 1, 2, 0, 3, 1, 0, 2, 3, 1, 3, 2};
    auto& mesh = shell.AddComponent<MeshCollider>();
    mesh.SetMesh(v, t);
    mesh.SetTrigger(true);
    EventLog& shellLog = shell.AddComponent<EventLog>();
    probe.transform().SetPosition({10.3f, 0.3f, 0.3f});
    Step();
    EXPECT_EQ(shellLog.lines, std::vector<std::string>{"trigger-enter Probe"});
}

}  // namespace
}  // namespace tb
