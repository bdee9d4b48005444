/*
 * Tests rotations, world poses and parenting. The first part checks the order and signs of Euler
 * angles and how they read back; the second builds small hierarchies in a World and compares local
 * with world values. The parents there are moved, turned and scaled at once, so that a step left
 * out or taken in the wrong order changes the result.
 */
#include "platform/core/Transform.h"

#include <gtest/gtest.h>

#include "platform/core/World.h"

namespace tb {
namespace {

void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// Angles in degrees put in, and the same rotation as it must read back, with each angle from 0 up
// to but not including 360.
struct EulerCase {
    Vec3 in;
    Vec3 readBack;
};
class EulerRoundTrip : public ::testing::TestWithParam<EulerCase> {};

TEST_P(EulerRoundTrip, ReadsBackInZeroTo360) {
    Vec3 e = Quaternion::ToEuler(Quaternion::Euler(GetParam().in));
    ExpectNear(e, GetParam().readBack, 2e-3f);
    for (int i = 0; i < 3; ++i) {
        EXPECT_GE(e[i], 0.f);
        EXPECT_LT(e[i], 360.f);
    }
    // And the angles read back give the same rotation.
    EXPECT_LT(Quaternion::Angle(Quaternion::Euler(e), Quaternion::Euler(GetParam().in)), 0.01f);
}

// Reading back adds or removes whole turns: -30 becomes 330, 370 becomes 10 and 720 becomes 0. The
// x angles stay well clear of 90 and -90, where y and z turn about the same axis and many triples
// describe one rotation, so there would be no single answer to compare.
INSTANTIATE_TEST_SUITE_P(Angles, EulerRoundTrip,
                         ::testing::Values(EulerCase{{0, 0, 0}, {0, 0, 0}}, EulerCase{{30, 45, 60}, {30, 45, 60}},
                                           EulerCase{{-30, 0, 0}, {330, 0, 0}}, EulerCase{{0, -90, 0}, {0, 270, 0}},
                                           EulerCase{{0, 0, -45}, {0, 0, 315}},
                                           EulerCase{{10, 370, 720}, {10, 10, 0}},
                                           EulerCase{{0, 2.742f, 0}, {0, 2.742f, 0}},
                                           EulerCase{{-10, -20, -30}, {350, 340, 330}},
                                           EulerCase{{0, 180, 0}, {0, 180, 0}}));

TEST(Quaternions, EulerAppliesZThenXThenY) {
    // z first turns +x to +y; x then tips +y to +z; y then turns +z to +x.
    Vec3 v = Quaternion::Euler(90, 90, 90) * Vec3(1, 0, 0);
    ExpectNear(v, Vec3(1, 0, 0));
    // Single-axis turns fix the sign of each axis on its own, so a wrong sign cannot hide behind
    // another in the combined case above.
    ExpectNear(Quaternion::Euler(0, 90, 0) * Vec3(0, 0, 1), Vec3(1, 0, 0));
    ExpectNear(Quaternion::Euler(90, 0, 0) * Vec3(0, 1, 0), Vec3(0, 0, 1));
}

TEST(Quaternions, FromToAndAngle) {
    Vec3 from = glm::normalize(Vec3(1, 2, 3)), to = glm::normalize(Vec3(-2, 0.5f, 1));
    ExpectNear(Quaternion::FromToRotation(from, to) * from, to);
    // Opposite vectors are the hard case: their cross product is zero and gives no axis. Any axis
    // at right angles will do, so the test checks only where the vector ends up.
    ExpectNear(Quaternion::FromToRotation(Vec3(0, 0, 1), Vec3(0, 0, -1)) * Vec3(0, 0, 1), Vec3(0, 0, -1));
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Identity(), Quaternion::Euler(0, 90, 0)), 90.f, 1e-3f);
    EXPECT_NEAR(Vector3::Angle(Vec3(1, 0, 0), Vec3(0, 1, 0)), 90.f, 1e-4f);
}

class TransformTest : public ::testing::Test {
protected:
    World world;
    // The object, and with it the transform behind the reference, belongs to the world; without a
    // parent it becomes a root.
    Transform& Make(const char* name, Transform* parent = nullptr) {
        return world.CreateObject(name, parent).transform();
    }
};

TEST_F(TransformTest, WorldPoseThroughParents) {
    Transform& p = Make("p");
    p.SetLocalPosition({1, 0, 0});
    p.SetLocalEulerAngles({0, 90, 0});
    p.SetLocalScale({2, 2, 2});
    Transform& c = Make("c", &p);
    c.SetLocalPosition({0, 0, 1});
    // The local point is scaled, turned, then moved: (0, 0, 1) becomes (0, 0, 2), the turn about y
    // makes it (2, 0, 0), and the parent's position adds 1 in x.
    ExpectNear(c.position(), Vec3(3, 0, 0));
    ExpectNear(c.eulerAngles(), Vec3(0, 90, 0));
    ExpectNear(c.lossyScale(), Vec3(2, 2, 2));
    ExpectNear(p.InverseTransformPoint(c.position()), Vec3(0, 0, 1));
    // A direction takes only the rotation, so its length stays 1. A vector takes the scale as well
    // and comes out as (2, 0, 0) on the next line.
    ExpectNear(p.TransformDirection(Vec3(0, 0, 1)), Vec3(1, 0, 0));
    ExpectNear(p.TransformVector(Vec3(0, 0, 1)), Vec3(2, 0, 0));
    ExpectNear(p.InverseTransformVector(Vec3(2, 0, 0)), Vec3(0, 0, 1));
    Mat4 roundTrip = c.worldToLocalMatrix() * c.localToWorldMatrix();
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_NEAR(roundTrip[i][j], i == j ? 1.f : 0.f, 1e-5f);

    // The world setters have to work back through the parent's scale, turn and position to find
    // the local values that give this pose.
    c.SetPosition({5, 5, 5});
    ExpectNear(c.position(), Vec3(5, 5, 5));
    c.SetRotation(Quaternion::Euler(0, 0, 30));
    ExpectNear(c.eulerAngles(), Vec3(0, 0, 30));
}

TEST_F(TransformTest, SetParentKeepsOrDropsWorldPose) {
    Transform& p = Make("p");
    p.SetLocalPosition({0, 10, 0});
    p.SetLocalEulerAngles({0, 0, 90});
    p.SetLocalScale({2, 2, 2});
    Transform& a = Make("a");
    a.SetLocalPosition({1, 1, 1});
    // Keeping the world pose means new local values. The offset from the parent is (1, -9, 1);
    // turned back by 90 degrees and halved, it gives a local position of (-4.5, -0.5, 0.5), with a
    // local scale of 0.5.
    a.SetParent(&p, true);
    ExpectNear(a.position(), Vec3(1, 1, 1));
    ExpectNear(a.lossyScale(), Vec3(1, 1, 1));
    EXPECT_LT(Quaternion::Angle(a.rotation(), Quaternion::Identity()), 0.01f);

    Transform& b = Make("b");
    b.SetLocalPosition({1, 0, 0});
    b.SetParent(&p, false);
    ExpectNear(b.localPosition(), Vec3(1, 0, 0));
    // Here the local values stay and the world pose follows: (1, 0, 0) is doubled, turned to (0,
    // 2, 0) and lifted by 10.
    ExpectNear(b.position(), Vec3(0, 12, 0));

    a.SetParent(nullptr, true);  // detach keeping the world pose
    ExpectNear(a.position(), Vec3(1, 1, 1));
    EXPECT_EQ(p.childCount(), 1);
}

// The child is not switched off itself. It is inactive only through its parent, so detaching it is
// enough to make it active again.
TEST_F(TransformTest, ParentingActivatesByHierarchy) {
    Transform& p = Make("p");
    p.gameObject().SetActive(false);
    Transform& c = Make("c");
    c.SetParent(&p);
    EXPECT_FALSE(c.gameObject().activeInHierarchy());
    c.SetParent(nullptr);
    EXPECT_TRUE(c.gameObject().activeInHierarchy());
}

TEST_F(TransformTest, RefusesCycles) {
    Transform& p = Make("p");
    Transform& c = Make("c", &p);
    // Putting a parent under its own child would close a loop, and a walk up the parents would not
    // end. The refusal leaves both links as they were.
    p.SetParent(&c);
    EXPECT_EQ(p.parent(), nullptr);
    EXPECT_EQ(c.parent(), &p);
}

}  // namespace
}  // namespace tb
