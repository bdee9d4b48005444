// The jelly's springs and the mesh they bend, in a bare world stepped 0.02 s
// at a time: one physics step per tick.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "softbody/toys/jellyVertex.h"
#include "softbody/toys/jellymaker.h"

namespace tb {
namespace {

// Compares axis by axis with an absolute tolerance, so a failure tells which axis is off.
void ExpectNear(Vec3 actual, Vec3 expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// ---- One spring ----

TEST(jellyVertexTest, FirstStepFromRestCoversSevenTenthsOfTheGap) {
    const Vec3 target(1.f, 2.f, -3.f);
    // From rest the pull is -offset, 0.7 of it becomes velocity, and the position moves by that
    // velocity: an offset of 0.5 gives Force -0.5, velocity -0.35 and a remaining gap of 0.15. The
    // 0.01 case must still take this ordinary step, because its pull and velocity add up to 0.017,
    // above the landing limit.
    for (Vec3 offset : {Vec3(0.5f, 0, 0), Vec3(0.2f, -1.f, 3.f), Vec3(0, 0, -0.01f)}) {
        jellyVertex spring(7, target + offset);
        spring.Shake(target, 1.f, 1.f, 0.7f);
        ExpectNear(spring.Position, target + offset * 0.3f, 1e-6f);
        ExpectNear(spring.velocity, -offset * 0.7f, 1e-6f);
        ExpectNear(spring.Force, -offset, 1e-6f);
        EXPECT_EQ(spring.ID, 7);
    }
}

TEST(jellyVertexTest, LandsExactlyOnItsTargetOnlyOncePullAndVelocityAreTiny) {
    const Vec3 target(0.25f, 1.f, -4.4f);
    // Pull x, new velocity -0.7x: together 1.7x against a thousandth.
    const struct {
        float offset;
        bool lands;
    } cases[] = {{0.0004f, true}, {0.0005f, true}, {0.0006f, false}, {0.01f, false}};
    // 0.0005 gives 0.00085 and lands, 0.0006 gives 0.00102 and does not, so the two middle cases
    // hold the limit from both sides.
    for (const auto& c : cases) {
        jellyVertex spring(0, target + Vec3(c.offset, 0, 0));
        spring.Shake(target, 1.f, 1.f, 0.7f);
        // Equality has to be exact: the 0.0006 spring ends its step only about 0.00018 from the
        // target, which a tolerance could take for landed.
        EXPECT_EQ(spring.Position == target, c.lands) << "offset " << c.offset;
    }
}

// ---- The jelly ----

// A column of three vertices (bottom, middle, top), enough to read the
// weight at three heights.
std::shared_ptr<Mesh> Column(float height = 1.f) {
    auto mesh = std::make_shared<Mesh>("Column");
    const std::vector<glm::vec3> v = {{0, 0, 0}, {0, height * 0.5f, 0}, {0, height, 0}};
    mesh->SetVertices(v);
    // The jelly weighs vertices by their height in the mesh's box, so the box must fit the
    // vertices before the mesh is handed over.
    mesh->RecalculateBounds();
    return mesh;
}

// Make points asset, object and jelly at the newest jelly and the helpers read through them, so a
// test that loops can destroy its jelly and call Make again.
class jellymakerTest : public ::testing::Test {
protected:
    World world;
    LogCapture log;
    std::shared_ptr<Mesh> asset;
    GameObject* object = nullptr;
    jellymaker* jelly = nullptr;

    void SetUp() override {
        // The echo is a process-wide switch, which is why TearDown turns it back on.
        Log::SetEchoToStderr(false);
        world.SetFixedFrameTime(0.02f);
    }
    void TearDown() override { Log::SetEchoToStderr(true); }

    void Make(std::shared_ptr<Mesh> mesh, Vec3 at = {0.3f, 1.f, -4.4f}) {
        asset = mesh;
        object = &world.CreateObject("Jelly");
        object->transform().SetPosition(at);
        object->AddComponent<MeshFilter>().SetSharedMesh(mesh);
        object->AddComponent<MeshRenderer>();
        jelly = &object->AddComponent<jellymaker>();
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) world.Tick(0.02f);
    }
    const std::vector<glm::vec3>& Drawn() const { return object->GetComponent<MeshFilter>()->meshToDraw()->vertices(); }
    // How far each drawn vertex lies from the asset's, in local space.
    std::vector<Vec3> Offsets() const {
        // Pairs vertices by index, so the drawn mesh must keep the asset's vertex count and order.
        std::vector<Vec3> out;
        for (size_t i = 0; i < Drawn().size(); ++i) out.push_back(Drawn()[i] - asset->vertices()[i]);
        return out;
    }
};

TEST_F(jellymakerTest, MovedJellyBendsByHeightAndLeavesTheAssetAlone) {
    Make(Column());
    Steps(1);
    object->transform().SetPosition(object->transform().position() + Vec3(0.5f, 0, 0));
    Steps(1);
    // Each spring closes 0.7 of the 0.5 jump: 0.15 behind, weighted 0, 1/2, 1.
    const std::vector<Vec3> offsets = Offsets();
    ExpectNear(offsets[0], Vec3(0.f), 1e-5f);
    ExpectNear(offsets[1], Vec3(-0.075f, 0, 0), 1e-5f);
    ExpectNear(offsets[2], Vec3(-0.15f, 0, 0), 1e-5f);
    // A freshly built column is the reference here, since comparing the asset with itself could
    // not show that it had been bent.
    EXPECT_EQ(asset->vertices(), Column()->vertices());
    // The box follows the bent mesh (the camera culls by it, the next step weighs by it).
    EXPECT_NEAR(object->GetComponent<MeshFilter>()->meshToDraw()->bounds().Min().x, -0.15f, 1e-5f);
}

TEST_F(jellymakerTest, StillJellySettlesExactlyOnItsAsset) {
    Make(Column());
    object->transform().SetPosition({-0.4f, 1.3f, -4.f});
    object->transform().SetEulerAngles({0, 0, 25});
    Steps(2);
    object->transform().SetPosition({0.2f, 1.f, -4.4f});
    Steps(1);
    // Proves that the jelly was really bent at this point; without it a jelly that never moved
    // would pass the check below.
    ASSERT_GT(glm::length(Offsets()[2]), 0.05f);
    Steps(150);
    for (Vec3 o : Offsets()) ExpectNear(o, Vec3(0.f), 1e-5f);
}

TEST_F(jellymakerTest, NoIntensityNeverBends) {
    Make(Column());
    jelly->Intensity = 0.f;
    for (int i = 0; i < 20; ++i) {
        // The object moves and turns before each step, so its springs keep lagging and only the
        // zero weight holds the vertices in place.
        object->transform().SetPosition({0.05f * float(i), 1.f + 0.03f * float(i), -4.4f});
        object->transform().SetEulerAngles({0, 9.f * float(i), 4.f * float(i)});
        Steps(1);
        for (Vec3 o : Offsets()) ExpectNear(o, Vec3(0.f), 1e-6f);
    }
}

// A flat jelly's box has no height: every vertex counts as the top.
TEST_F(jellymakerTest, FlatJellyWobblesAtItsIntensityClamped) {
    const struct {
        float intensity;
        float offset;  // of every vertex after a 0.5 jump
    } cases[] = {{0.5f, -0.075f}, {1.f, -0.15f}, {3.f, -0.15f}, {-1.f, 0.f}};
    // The springs lag by 0.3 * 0.5 = 0.15 in each round, and the intensity scales that: 0.5 gives
    // 0.075, 3 is held to 1 and gives 0.15, -1 is held to 0 and gives nothing.
    for (const auto& c : cases) {
        Make(Column(0.f));
        jelly->Intensity = c.intensity;
        // The jump comes before the first step, so the expected lag requires springs that already
        // stand at the old place when stepping begins.
        object->transform().SetPosition(object->transform().position() + Vec3(0.5f, 0, 0));
        Steps(1);
        for (Vec3 o : Offsets()) ExpectNear(o, Vec3(c.offset, 0, 0), 1e-5f);
        world.DestroyImmediate(*object);
    }
}

TEST_F(jellymakerTest, MassOfZeroOrLessCountsAsOneWithOneWarning) {
    // NaN is neither above nor below 0, so a test written as "Mass <= 0" would let it through; it
    // has to be caught as "not above 0".
    for (float mass : {0.f, -2.f, std::nanf("")}) {
        log.Clear();
        Make(Column());
        jelly->Mass = mass;
        object->transform().SetPosition(object->transform().position() + Vec3(0.5f, 0, 0));
        Steps(1);
        ExpectNear(Offsets()[2], Vec3(-0.15f, 0, 0), 1e-5f);
        Steps(3);
        // Four steps have run by now and a new jelly is made each round, so the warning is due
        // once per jelly, not once per step or per process.
        EXPECT_EQ(log.Count(LogLevel::Warning, "jellymaker: Mass must be above 0; 1 is used"), 1) << mass;
        world.DestroyImmediate(*object);
    }
}

TEST_F(jellymakerTest, WithoutAMeshStaysRigidWithOneError) {
    object = &world.CreateObject("Jelly");
    object->AddComponent<MeshRenderer>();
    object->AddComponent<jellymaker>();
    object->transform().SetPosition({1, 0, 0});
    Steps(3);
    EXPECT_EQ(log.Count(LogLevel::Error, "jellymaker: Jelly has no mesh to wobble; it stays rigid"), 1);
}

}  // namespace
}  // namespace tb
