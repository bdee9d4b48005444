/*
 * Checks ray queries against box, sphere, capsule and mesh colliders: the point, normal, distance
 * and triangle they report, and which colliders they skip. A table of shapes runs through one
 * parameterised test, while the other tests build their scenes by hand on the PhysicsScene
 * fixture. Physics::Raycast is static and takes no world, so a scene must exist before a query,
 * and the query goes to the current world. Most scenes are never stepped, because queries must see
 * objects as they stand at the moment of the call.
 */
#include "platform/physics/Physics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "PhysicsScene.h"
#include "platform/core/LayerMask.h"
#include "platform/core/Log.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"

namespace tb {
namespace {

// Compares each axis on its own with an absolute tolerance. The checks are non-fatal, so one
// failure still shows the other axes.
void ExpectVecNear(Vec3 actual, Vec3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class RaycastTest : public ::testing::Test, public PhysicsScene {};

// ---- Each shape: where the ray meets it and the normal there ----

struct ShapeCase {
    const char* name;
    std::function<void(GameObject&)> build;  // adds the collider and poses the object
    // Directions in the table have length 1, and the expected values below are in world space.
    Vec3 origin, direction;
    Vec3 point, normal;
    float distance;
};

class RaycastShapeTest : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(RaycastShapeTest, MeetsTheSurfaceWithItsNormal) {
    const ShapeCase& c = GetParam();
    // This fixture has no scene of its own, so each case builds one here; it must come before the
    // raycast, which looks up the current world.
    PhysicsScene scene;
    GameObject& g = scene.world.CreateObject(c.name);
    c.build(g);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(c.origin, c.direction, hit));
    ExpectVecNear(hit.point, c.point);
    ExpectVecNear(hit.normal, c.normal);
    EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
    EXPECT_EQ(hit.transform(), &g.transform());
}

// Half the chord of a unit sphere cut 0.5 off its centre: sqrt(1 - 0.25), about 0.866. The
// SphereOffCentre ray therefore enters that far in front of the centre, at z = 5 - 0.866.
const float kHalfRoot3 = std::sqrt(3.f) / 2;

// The last argument turns each case's name into the test's name, so names must be unique and hold
// only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Shapes, RaycastShapeTest,
    ::testing::Values(
        ShapeCase{"Box",
                  [](GameObject& g) {
                      g.transform().SetPosition({0, 0, 5});
                      g.AddComponent<BoxCollider>().SetSize({2, 2, 2});
                  },
                  {0, 0, 0}, {0, 0, 1}, {0, 0, 4}, {0, 0, -1}, 4},
        ShapeCase{"TurnedBoxWithCentre",
                  [](GameObject& g) {
                      // Local x (size 1) turns onto world z; the centre moves with it.
                      g.transform().SetPosition({0, 0, 5});
                      g.transform().SetEulerAngles({0, 90, 0});
                      auto& b = g.AddComponent<BoxCollider>();
                      b.SetSize({1, 2, 4});
                      // The turn carries this offset to world -z, putting the box's middle at z =
                      // 5 - 1 = 4. Half of the local x size is 0.5, so the near face is at 3.5.
                      b.SetCenter({1, 0, 0});
                  },
                  {0, 0, 0}, {0, 0, 1}, {0, 0, 3.5f}, {0, 0, -1}, 3.5f},
        ShapeCase{"BoxFromTheSide",
                  [](GameObject& g) {
                      // Stretches the unit box to reach x = 1, so a ray from x = 5 travels 4. The
                      // ray runs off-centre to show that y and z carry through to the point.
                      g.transform().SetLocalScale({2, 1, 1});
                      g.AddComponent<BoxCollider>();
                  },
                  {5, 0.2f, 0.1f}, {-1, 0, 0}, {1, 0.2f, 0.1f}, {1, 0, 0}, 4},
        ShapeCase{"ScaledSphere",
                  [](GameObject& g) {
                      g.transform().SetPosition({0, 0, 5});
                      g.transform().SetLocalScale({1, 2, 1});  // the largest axis scales the radius
                      // The default radius 0.5 times 2 gives 1, so the surface is met at z = 5 - 1
                      // = 4.
                      g.AddComponent<SphereCollider>();
                  },
                  {0, 0, 0}, {0, 0, 1}, {0, 0, 4}, {0, 0, -1}, 4},
        ShapeCase{"SphereOffCentre",
                  [](GameObject& g) {
                      g.transform().SetPosition({0, 0, 5});
                      g.AddComponent<SphereCollider>().SetRadius(1);
                  },
                  {0, 0.5f, 0}, {0, 0, 1}, {0, 0.5f, 5 - kHalfRoot3}, {0, 0.5f, -kHalfRoot3}, 5 - kHalfRoot3},
        ShapeCase{"CapsuleEnd",
                  [](GameObject& g) {
                      g.transform().SetPosition({0, 0, 5});
                      // The height includes the round ends, so the top is at y = 1 and the ray
                      // from y = 10 travels 9.
                      g.AddComponent<CapsuleCollider>();  // radius 0.5, height 2, along y
                  },
                  {0, 10, 5}, {0, -1, 0}, {0, 1, 5}, {0, 1, 0}, 9},
        ShapeCase{"CapsuleSide",
                  [](GameObject& g) {
                      g.transform().SetPosition({0, 0, 5});
                      // The straight part spans y from -0.5 to 0.5, so a ray at 0.3 meets the wall
                      // and the normal has no y part.
                      g.AddComponent<CapsuleCollider>();
                  },
                  {-5, 0.3f, 5}, {1, 0, 0}, {-0.5f, 0.3f, 5}, {-1, 0, 0}, 4.5f},
        ShapeCase{"CapsuleAlongX",
                  [](GameObject& g) {
                      auto& c = g.AddComponent<CapsuleCollider>();
                      // Axis 0 is x. With height 4 the end lies at x = 2, which is 8 from the
                      // ray's origin.
                      c.SetDirection(0);
                      c.SetHeight(4);
                  },
                  {10, 0, 0}, {-1, 0, 0}, {2, 0, 0}, {1, 0, 0}, 8}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Mesh colliders ----

// One triangle facing -z (seen clockwise from there) and one facing +z beside it.
GameObject& TwoTriangles(World& world) {
    GameObject& g = world.CreateObject("Mesh");
    std::vector<Vec3> v{{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {2, 1, 0}};
    // The winding decides the facing: the normal follows cross(b - a, c - a). That gives (0,1,0) x
    // (1,0,0) = -z for the first triangle and (1,0,0) x (0,1,0) = +z for the second.
    std::vector<uint32_t> t{0, 1, 2, 3, 4, 5};
    g.AddComponent<MeshCollider>().SetMesh(v, t);
    return g;
}

TEST_F(RaycastTest, MeshGivesTheTrianglesPointNormalAndIndex) {
    GameObject& g = TwoTriangles(world);
    // The rays below meet the mesh at local (0.25, 0.25) and (2.25, 0.25), one inside each
    // triangle.
    g.transform().SetPosition({1, 2, 5});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vec3(1.25f, 2.25f, 0), Vec3(0, 0, 1), hit));
    ExpectVecNear(hit.point, {1.25f, 2.25f, 5});
    ExpectVecNear(hit.normal, {0, 0, -1});
    EXPECT_FLOAT_EQ(hit.distance, 5);
    EXPECT_EQ(hit.triangleIndex, 0);
    EXPECT_EQ(hit.collider.Get(), g.GetComponent<MeshCollider>());

    // The second triangle faces the other way: met from +z only.
    EXPECT_FALSE(Physics::Raycast(Ray({3.25f, 2.25f, 0}, {0, 0, 1}), hit));
    ASSERT_TRUE(Physics::Raycast(Vec3(3.25f, 2.25f, 10), Vec3(0, 0, -1), hit));
    EXPECT_EQ(hit.triangleIndex, 1);
    ExpectVecNear(hit.normal, {0, 0, 1});
}

TEST_F(RaycastTest, MeshFollowsItsObjectsTurnAndScale) {
    GameObject& g = TwoTriangles(world);
    g.transform().SetPosition({0, 0, 5});
    g.transform().SetLocalScale({2, 2, 2});
    // Local (0.25, 0.25) scales to (0.5, 0.5) and turns to (-0.5, 0.5), where the rays below are
    // aimed.
    g.transform().SetEulerAngles({0, 180, 0});  // now faces +z, and x runs the other way
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast(Ray({-0.5f, 0.5f, 0}, {0, 0, 1}), hit));
    ASSERT_TRUE(Physics::Raycast(Vec3(-0.5f, 0.5f, 10), Vec3(0, 0, -1), hit));
    ExpectVecNear(hit.point, {-0.5f, 0.5f, 5});
    ExpectVecNear(hit.normal, {0, 0, 1});
    EXPECT_EQ(hit.triangleIndex, 0);

    // A non-uniform scale tilts the normal the way the surface tilts.
    GameObject& slope = world.CreateObject("Slope");
    slope.transform().SetPosition({20, 0, 0});
    // The scaled edges (3,2,2) and (6,0,0) give a normal along (0,1,-1). The unscaled mesh has
    // (0,2,-1), so normals must be scaled by the inverse; scaling them like points would give
    // (0,4,-1).
    slope.transform().SetLocalScale({1, 2, 1});
    std::vector<Vec3> v{{-3, 0, -1}, {0, 1, 1}, {3, 0, -1}};  // rises towards +z, faces up and back
    std::vector<uint32_t> t{0, 1, 2};
    slope.AddComponent<MeshCollider>().SetMesh(v, t);
    ASSERT_TRUE(Physics::Raycast(Vec3(20, 10, 0), Vec3(0, -1, 0), hit));
    ExpectVecNear(hit.point, {20, 1, 0});
    ExpectVecNear(hit.normal, glm::normalize(Vec3(0, 1, -1)));
}

TEST_F(RaycastTest, ConvexMeshTakesRaysOnItsHull) {
    // A bowl-like mesh: its hull closes the top.
    GameObject& g = world.CreateObject("Cup");
    std::vector<Vec3> v{{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}, {-1, 2, -1}, {1, 2, -1}, {1, 2, 1}, {-1, 2, 1}};
    // No triangle uses the four upper vertices, yet the hull is built from them too, which puts
    // its top at y = 2.
    std::vector<uint32_t> bottomOnly{0, 1, 2, 0, 2, 3};
    auto& mesh = g.AddComponent<MeshCollider>();
    mesh.SetMesh(v, bottomOnly);
    mesh.SetConvex(true);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vec3(0, 10, 0), Vec3(0, -1, 0), hit));
    ExpectVecNear(hit.point, {0, 2, 0});
    ExpectVecNear(hit.normal, {0, 1, 0});
    // From inside the hull nothing is met.
    EXPECT_FALSE(Physics::Raycast(Ray({0, 1, 0}, {0, 1, 0}), hit));
}

TEST_F(RaycastTest, BadMeshTrianglesAreLeftOutWithAWarning) {
    LogCapture log;
    GameObject& g = world.CreateObject("Broken");
    std::vector<Vec3> v{{0, 0, 0}, {0, 1, 0}, {1, 0, 0}};
    // Holds one triple with an index past the three vertices, one good triple and one index left
    // over. Signed indices are accepted here as well as the unsigned ones used above.
    std::vector<int> t{0, 1, 9, 0, 1, 2, 1};
    auto& mesh = g.AddComponent<MeshCollider>();
    mesh.SetMesh(v, t);
    // The bad triple still counts: 7 indices make 2 whole triples. This keeps a reported
    // triangleIndex in step with the caller's index list.
    EXPECT_EQ(mesh.triangleCount(), 2);
    EXPECT_EQ(log.Lines().size(), 2u);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vec3(0.25f, 0.25f, -1), Vec3(0, 0, 1), hit));
    EXPECT_EQ(hit.triangleIndex, 1);  // indices keep their order

    // An empty mesh is met by nothing and breaks nothing.
    GameObject& e = world.CreateObject("Empty");
    e.AddComponent<MeshCollider>();
    Step();
    // Only Broken is counted; a collider with no mesh adds no simulated object.
    EXPECT_EQ(physics.simulatedObjectCount(), 1);
}

// ---- What a ray meets ----

TEST_F(RaycastTest, ClosestOfSeveralWithinTheLength) {
    // Created first, so returning the first collider found instead of the closest would fail.
    Box("Far", {0, 0, 9});
    GameObject& near = Box("Near", {0, 0, 5});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vec3(0.f), Vec3(0, 0, 1), hit));
    EXPECT_EQ(hit.transform(), &near.transform());
    EXPECT_FLOAT_EQ(hit.distance, 4.5f);
    // The near face is at 5 - 0.5 = 4.5, so these two lengths fall just short of it and just past
    // it.
    EXPECT_FALSE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), 4.4f));
    EXPECT_TRUE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), 4.6f));
    // Nothing behind the origin, and a zero direction meets nothing.
    EXPECT_FALSE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, -1})));
    EXPECT_FALSE(Physics::Raycast(Vec3(0.f), Vec3(0.f), hit));
    // The hit still held Near from the first query; a miss has to clear it.
    EXPECT_FALSE(hit.collider);
}

TEST_F(RaycastTest, DisabledOrInactiveCollidersAreNotHit) {
    GameObject& near = Box("Near", {0, 0, 5});
    GameObject& far = Box("Far", {0, 0, 9});
    // No step runs in this test, so switching a collider or object off or on must show in the very
    // next query.
    near.GetComponent<BoxCollider>()->SetEnabled(false);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vec3(0.f), Vec3(0, 0, 1), hit));
    EXPECT_EQ(hit.transform(), &far.transform());
    far.SetActive(false);
    EXPECT_FALSE(Physics::Raycast(Vec3(0.f), Vec3(0, 0, 1), hit));
    near.GetComponent<BoxCollider>()->SetEnabled(true);
    EXPECT_TRUE(Physics::Raycast(Vec3(0.f), Vec3(0, 0, 1), hit));
    EXPECT_EQ(hit.transform(), &near.transform());
}

TEST_F(RaycastTest, PassesThroughTriggersUnlessAsked) {
    GameObject& zone = Box("Zone", {0, 0, 5}, {4, 4, 1});
    zone.GetComponent<BoxCollider>()->SetTrigger(true);
    GameObject& wall = Box("Wall", {0, 0, 9});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vec3(0.f), Vec3(0, 0, 1), hit));
    EXPECT_EQ(hit.transform(), &wall.transform());
    // Length and layers are passed at their usual values only to reach the trigger argument after
    // them.
    ASSERT_TRUE(Physics::Raycast(Vec3(0.f), Vec3(0, 0, 1), hit, Physics::kInfinity, LayerMask::kDefaultRaycastLayers,
                                 QueryTriggerInteraction::Collide));
    EXPECT_EQ(hit.transform(), &zone.transform());
}

TEST_F(RaycastTest, DefaultLayersLeaveOutIgnoreRaycast) {
    GameObject& near = Box("Near", {0, 0, 5});
    GameObject& far = Box("Far", {0, 0, 9});
    near.layer = Layers::kIgnoreRaycast;
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vec3(0.f), Vec3(0, 0, 1), hit));
    EXPECT_EQ(hit.transform(), &far.transform());
    ASSERT_TRUE(Physics::Raycast(Vec3(0.f), Vec3(0, 0, 1), hit, Physics::kInfinity, LayerMask::kEverything));
    EXPECT_EQ(hit.transform(), &near.transform());
    far.layer = Layers::kObject;
    // Near is on the ignore layer and Far on the object layer, so a mask of UI alone meets
    // neither.
    EXPECT_FALSE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), Physics::kInfinity, LayerMask::GetMask({"UI"})));
}

TEST_F(RaycastTest, RayStartingInsideASolidDoesNotMeetIt) {
    Box("Box", {0, 0, 0}, {2, 2, 2});
    Ball("Ball", {5, 0, 0});
    EXPECT_FALSE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1})));
    EXPECT_FALSE(Physics::Raycast(Ray({5, 0, 0}, {0, 1, 0})));
    // The box around the origin is skipped without ending the search, so colliders further along
    // are still met.
    EXPECT_TRUE(Physics::Raycast(Ray({0, 0, 0}, {1, 0, 0})));  // out of the box, into the ball
}

TEST_F(RaycastTest, SeesTransformsAsTheyAreNowAndBodiesAsTheyFell) {
    GameObject& box = Box("Box", {0, 0, 5});
    box.transform().SetPosition({10, 0, 5});  // moved by a script, no step yet
    EXPECT_FALSE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1})));
    EXPECT_TRUE(Physics::Raycast(Ray({10, 0, 0}, {0, 0, 1})));

    GameObject& ball = Ball("Ball", {0, 0, 5});
    ball.AddComponent<Rigidbody>();
    Step(25);  // half a second of falling: about 1.2 units
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vec3(0, 10, 5), Vec3(0, -1, 0), hit));
    // The top of the ball is its transform's height plus the default radius 0.5, so the query and
    // the transform must agree after the steps.
    EXPECT_NEAR(hit.point.y, ball.transform().position().y + 0.5f, 1e-4f);
    // Unfallen, the top would be at 0.5; a drop of about 1.2 puts it near -0.7.
    EXPECT_LT(hit.point.y, -0.5f);
}

TEST_F(RaycastTest, CollidersThatWentLiveBeforeThePhysicsWorldAreTakenIn) {
    World other;
    GameObject& g = other.CreateObject("Early");
    g.AddComponent<BoxCollider>();
    g.transform().SetPosition({0, 0, 5});
    // Added after the collider on purpose: the physics world has to pick up colliders that already
    // exist, and the query follows with no step between.
    other.AddSystem(std::make_unique<PhysicsWorld>());
    EXPECT_TRUE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1})));  // `other` is the current world now
}

}  // namespace
}  // namespace tb
