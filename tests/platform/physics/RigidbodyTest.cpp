/*
 * Checks how a body turns pushes, torques, drag and limits into motion, by stepping a small
 * physics scene and comparing velocities and transforms with values worked out by hand. The
 * expected numbers rest on a fixed step of 0.02 s, so ten steps make 0.2 s. Simple cases share one
 * floating ball through a fixture, while the two parameterised suites build a scene of their own
 * inside the test body. Pushes wait for the next Step() before they show in the velocity.
 */
#include "platform/physics/Rigidbody.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "PhysicsScene.h"
#include "platform/core/Log.h"

namespace tb {
namespace {

// PhysicsScene is a base class, so it is built before the members below, whose initialisers
// already call Ball().
class RigidbodyTest : public ::testing::Test, public PhysicsScene {
protected:
    // A ball of mass 2 floating free.
    GameObject& ball = Ball("Ball", {0, 0, 0});
    // Has to stay declared after ball: members are initialised in declaration order.
    Rigidbody& rb = ball.AddComponent<Rigidbody>();
    RigidbodyTest() {
        rb.SetMass(2);
        rb.SetUseGravity(false);
    }
};

struct ForceModeCase {
    ForceMode mode;
    float expectedSpeed;  // after one step of a push of 4 along x on a mass of 2
};

class ForceModeTest : public ::testing::TestWithParam<ForceModeCase> {};

TEST_P(ForceModeTest, ChangesVelocityByItsRule) {
    PhysicsScene scene;
    GameObject& g = scene.Ball("Ball", {0, 0, 0});
    Rigidbody& rb = g.AddComponent<Rigidbody>();
    rb.SetMass(2);
    rb.SetUseGravity(false);
    rb.AddForce({4, 0, 0}, GetParam().mode);
    scene.Step();
    EXPECT_NEAR(rb.velocity().x, GetParam().expectedSpeed, 1e-5f);
    // The step changes the velocity first and then moves the ball at the new speed. For Impulse
    // that is 4 / 2 = 2, so the ball is at 2 x 0.02 = 0.04.
    EXPECT_NEAR(g.transform().position().x, GetParam().expectedSpeed * 0.02f, 1e-6f);
    scene.Step();  // a push acts once
    EXPECT_NEAR(rb.velocity().x, GetParam().expectedSpeed, 1e-5f);
}

// Force and Impulse divide by the mass, Force and Acceleration are scaled by the step, which gives
// speeds of 0.04, 0.08, 2 and 4.
INSTANTIATE_TEST_SUITE_P(Modes, ForceModeTest,
                         ::testing::Values(ForceModeCase{ForceMode::Force, 4.f / 2 * 0.02f},
                                           ForceModeCase{ForceMode::Acceleration, 4.f * 0.02f},
                                           ForceModeCase{ForceMode::Impulse, 4.f / 2},
                                           ForceModeCase{ForceMode::VelocityChange, 4.f}));

struct TorqueCase {
    const char* name;
    Vec3 boxSize;  // zero: a ball of radius 0.5
    Vec3 euler;    // the body's turn
    Vec3 torque;
    Vec3 spin;     // expected angular velocity after one step (mass 1)
};

class TorqueTest : public ::testing::TestWithParam<TorqueCase> {};

TEST_P(TorqueTest, SpinsAboutTheTorquesAxisAndTurnsThatWay) {
    const TorqueCase& c = GetParam();
    PhysicsScene scene;
    GameObject& g = scene.world.CreateObject("Body");
    g.transform().SetEulerAngles(c.euler);
    if (c.boxSize == Vec3(0.f))
        g.AddComponent<SphereCollider>();
    else
        g.AddComponent<BoxCollider>().SetSize(c.boxSize);
    Rigidbody& rb = g.AddComponent<Rigidbody>();
    rb.SetUseGravity(false);
    // With drag the spin would fade over the 50 steps and the turn would fall short of rate times
    // time.
    rb.SetAngularDrag(0);
    Quat start = g.transform().rotation();
    // Acts for a single step: on the ball, 1 x 0.02 / 0.1 = 0.2 rad/s.
    rb.AddTorque(c.torque);
    scene.Step();
    Vec3 w = rb.angularVelocity();
    EXPECT_NEAR(w.x, c.spin.x, 1e-4f);
    EXPECT_NEAR(w.y, c.spin.y, 1e-4f);
    EXPECT_NEAR(w.z, c.spin.z, 1e-4f);

    // Turning at that rate, in the sense the game's rotations use.
    scene.Step(49);
    // One step has already run, so 49 more make 50, or 1 s. At 0.2 rad/s that is about 11.46
    // degrees.
    float degrees = glm::length(c.spin) * 50 * 0.02f * Mathf::kRad2Deg;
    Quat expected = Quaternion::AngleAxis(degrees, c.spin) * start;
    // The angle between two rotations has no sign, so the check of its size below would also
    // accept a turn the wrong way. Here a reversed 11.46 degrees would be about 22.9 off.
    EXPECT_LT(Quaternion::Angle(g.transform().rotation(), expected), 0.1f);
    EXPECT_NEAR(Quaternion::Angle(g.transform().rotation(), start), degrees, 0.1f);
}

// A ball of mass 1 and radius 0.5 has inertia 0.1; a 1 x 2 x 3 box has
// 13/12, 10/12 and 5/12 about its own axes. One step lasts 0.02 s.
INSTANTIATE_TEST_SUITE_P(
    Axes, TorqueTest,
    ::testing::Values(TorqueCase{"BallAboutX", {0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {0.2f, 0, 0}},
                      TorqueCase{"BallAboutMinusY", {0, 0, 0}, {0, 0, 0}, {0, -1, 0}, {0, -0.2f, 0}},
                      TorqueCase{"BoxAboutZ", {1, 2, 3}, {0, 0, 0}, {0, 0, 1}, {0, 0, 0.02f * 12 / 5}},
                      // Turned a quarter about x, the box's long side lies along world y.
                      TorqueCase{"TurnedBoxAboutZ", {1, 2, 3}, {90, 0, 0}, {0, 0, 1}, {0, 0, 0.02f * 12 / 10}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RigidbodyTest, SpinIsLimitedByMaxAngularVelocity) {
    rb.SetAngularVelocity({0, 0, 100});
    // The setter applies the limit at once, without a step; 7 holds until a test sets another.
    EXPECT_NEAR(glm::length(rb.angularVelocity()), 7.f, 1e-4f);
    rb.AddTorque({0, 0, 1e6f});
    Step();
    EXPECT_NEAR(rb.angularVelocity().z, 7.f, 1e-3f);
    rb.SetMaxAngularVelocity(50);
    // The inertia is 0.4 x 2 x 0.25 = 0.2, so this asks for 100000 rad/s and stops at the raised
    // limit.
    rb.AddTorque({0, 0, 1e6f});
    Step();
    EXPECT_NEAR(rb.angularVelocity().z, 50.f, 1e-3f);
}

TEST_F(RigidbodyTest, VelocityReadsAsSetAndCarriesTheBody) {
    rb.SetVelocity({1, 2, 3});
    EXPECT_EQ(rb.velocity(), Vec3(1, 2, 3));
    Step(10);
    EXPECT_NEAR(rb.velocity().y, 2.f, 1e-5f);
    EXPECT_NEAR(ball.transform().position().z, 3 * 0.2f, 1e-4f);
    rb.SetUseGravity(true);
    Step(10);
    EXPECT_NEAR(rb.velocity().y, 2.f - 9.81f * 0.2f, 1e-3f);
}

TEST_F(RigidbodyTest, DragSlowsTheBody) {
    rb.SetVelocity({10, 0, 0});
    rb.SetDrag(1);
    // (1 / 1.02)^50 is about 0.37, so roughly 3.7 of the 10 remains.
    Step(50);
    // Each step keeps 1 / (1 + drag dt) of the speed.
    EXPECT_NEAR(rb.velocity().x, 10 * std::pow(1 / 1.02f, 50.f), 0.05f);
}

TEST_F(RigidbodyTest, ConstraintsHoldFrozenAxes) {
    // Turning about z is the one motion left free, while the pushes below act along and about all
    // three axes.
    rb.SetConstraints(RigidbodyConstraints::FreezePosition | RigidbodyConstraints::FreezeRotationX |
                      RigidbodyConstraints::FreezeRotationY);
    rb.SetUseGravity(true);
    rb.AddForce({5, 5, 5}, ForceMode::VelocityChange);
    rb.AddTorque({1, 1, 1}, ForceMode::VelocityChange);
    Step(10);
    EXPECT_EQ(ball.transform().position(), Vec3(0.f));
    EXPECT_EQ(rb.angularVelocity().x, 0.f);
    EXPECT_EQ(rb.angularVelocity().y, 0.f);
    EXPECT_NEAR(rb.angularVelocity().z, 1.f, 0.02f);
}

TEST_F(RigidbodyTest, BadValuesAreRefusedWithAnError) {
    LogCapture log;
    rb.SetMass(-1);
    rb.SetMass(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(rb.mass(), 2.f);
    rb.SetVelocity({std::numeric_limits<float>::infinity(), 0, 0});
    rb.AddForce({std::numeric_limits<float>::quiet_NaN(), 0, 0});
    EXPECT_EQ(log.Lines().size(), 4u);
    for (auto& line : log.Lines()) EXPECT_EQ(line.level, LogLevel::Error);
    Step();
    // NaN compares unequal even to itself, so these two checks also show that none got into the
    // simulation.
    EXPECT_EQ(rb.velocity(), Vec3(0.f));
    EXPECT_EQ(ball.transform().position(), Vec3(0.f));
}

TEST_F(RigidbodyTest, SwitchingKinematicStopsForcesAndBack) {
    rb.SetVelocity({1, 0, 0});
    Step();
    rb.SetKinematic(true);
    Vec3 at = ball.transform().position();
    rb.AddForce({0, 100, 0}, ForceMode::VelocityChange);
    Step(5);
    EXPECT_EQ(ball.transform().position(), at);
    rb.SetKinematic(false);
    Step();
    // Back to dynamic, it keeps the velocity it had.
    EXPECT_NEAR(rb.velocity().x, 1.f, 1e-5f);
    EXPECT_GT(ball.transform().position().x, at.x);
}

TEST_F(RigidbodyTest, HeavierBodiesAreHarderToTurn) {
    rb.SetMass(4);
    rb.SetAngularDrag(0);
    rb.AddTorque({0, 1, 0});
    Step();
    // The inertia is 0.4 x 4 x 0.25 = 0.4, which gives 0.05 rad/s.
    EXPECT_NEAR(rb.angularVelocity().y, 0.02f / (0.4f * 4 * 0.25f), 1e-4f);
}

}  // namespace
}  // namespace tb
