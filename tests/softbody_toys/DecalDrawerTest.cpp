/*
 * Checks that decals requested from a DecalDrawer become queued draws, one per request, each with
 * a material holding that request's values. Requests gather in the drawer until the world's tick
 * turns them into draws in the static Graphics queue, which the fixture copies and then empties.
 * The tests pin down when values are taken: size, depth and reach at the request, but the toy's
 * pose at the drawer's update. They also bound how many materials the drawer keeps for reuse.
 */
#include "softbody/toys/DecalDrawer.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/render/Graphics.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace tb {
namespace {

// A drawer on its own object; each Frame is one world frame followed by what
// the render does at its end (it reads the queued draws, then empties them).
class DecalDrawerTest : public ::testing::Test {
protected:
    World world;
    DecalDrawer* drawer = nullptr;
    std::vector<QueuedDraw> rendered;

    void SetUp() override {
        // The queue is static and outlives a World, so draws left by another test would be counted
        // here.
        Graphics::ClearQueuedDraws();
        GameObject& o = world.CreateObject("SquishyBunDecals");
        o.layer = 5;
        drawer = &o.AddComponent<DecalDrawer>();
        drawer->mesh = std::make_shared<Mesh>("toy");
        drawer->size = 0.2f;
    }
    void TearDown() override { Graphics::ClearQueuedDraws(); }
    void Frame() {
        world.Tick(1.f / 60.f);
        auto q = Graphics::QueuedDraws();
        // Copied before the queue is emptied, so a test can still inspect the draws after the
        // frame is over.
        rendered.assign(q.begin(), q.end());
        Graphics::ClearQueuedDraws();
    }
    static glm::mat4 Tagged(float tag) {
        glm::mat4 m(1.0f);
        m[3][0] = tag;  // any value that tells two frames apart
        return m;
    }
};

TEST_F(DecalDrawerTest, EachQueuedDecalIsOneDrawWithItsOwnValues) {
    EXPECT_EQ(drawer->layer, 5);  // the drawer's own layer
    drawer->DrawDecal({0.1f, 0.2f, 0.3f}, Tagged(1), 0.0f);  // a fade-in's first frame: drawn unseen
    drawer->DrawDecal({-1, 0, 0}, Tagged(2), 0.7f);
    Frame();
    ASSERT_EQ(rendered.size(), 2u);
    // Two draws sharing one material would both render with the values written last.
    EXPECT_NE(rendered[0].material, rendered[1].material);
    const Material& a = *rendered[0].material;
    const Material& b = *rendered[1].material;
    EXPECT_EQ(a.GetVector("_MousePosition"), glm::vec4(0.1f, 0.2f, 0.3f, 0));
    EXPECT_EQ(a.GetFloat("_DecalPower"), 0.0f);
    EXPECT_EQ(a.GetMatrix("_NormalMatrix"), Tagged(1));
    EXPECT_EQ(b.GetVector("_MousePosition"), glm::vec4(-1, 0, 0, 0));
    EXPECT_EQ(b.GetFloat("_DecalPower"), 0.7f);
    EXPECT_EQ(b.GetMatrix("_NormalMatrix"), Tagged(2));
    for (const QueuedDraw& d : rendered) {
        EXPECT_EQ(d.mesh, drawer->mesh);
        EXPECT_EQ(d.layer, 5);
    }
    EXPECT_TRUE(drawer->decalsData.empty());
    Frame();  // each request is drawn once
    EXPECT_TRUE(rendered.empty());
}

TEST_F(DecalDrawerTest, SizeAndDepthCountForDecalsQueuedAfterTheChange) {
    drawer->DrawDecal({}, Tagged(1), 1.0f);
    // Changed between two requests of the same frame: the first keeps size 0.2 from SetUp and
    // depth 0, the second gets 0.5, 0.9 and 0.3.
    drawer->size = 0.5f;
    drawer->depth = 0.9f;
    drawer->reach = 0.3f;
    drawer->DrawDecal({}, Tagged(2), 1.0f);
    Frame();
    ASSERT_EQ(rendered.size(), 2u);
    EXPECT_EQ(rendered[0].material->GetFloat("_DecalSize"), 0.2f);
    EXPECT_EQ(rendered[0].material->GetFloat("_DecalDepth"), 0.0f);
    EXPECT_EQ(rendered[1].material->GetFloat("_DecalSize"), 0.5f);
    EXPECT_EQ(rendered[1].material->GetFloat("_DecalDepth"), 0.9f);
    EXPECT_EQ(rendered[1].material->GetFloat("_DecalReach"), 0.3f);
}

// The squeeze routines queue next frame's decals after this frame's draws
// were submitted but before they render: those draws must keep their values.
TEST_F(DecalDrawerTest, RequestsBeforeTheRenderLeaveThisFramesDrawsAlone) {
    drawer->DrawDecal({1, 0, 0}, Tagged(1), 0.3f);
    world.Tick(1.f / 60.f);
    drawer->size = 0.8f;
    // The first request's draw is still in the queue, so its material can't be reused yet; this
    // request must get another one and wait for the next tick, which leaves one draw queued.
    drawer->DrawDecal({2, 0, 0}, Tagged(2), 0.9f);
    auto q = Graphics::QueuedDraws();
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].material->GetVector("_MousePosition"), glm::vec4(1, 0, 0, 0));
    EXPECT_EQ(q[0].material->GetFloat("_DecalPower"), 0.3f);
    EXPECT_EQ(q[0].material->GetFloat("_DecalSize"), 0.2f);
}

TEST_F(DecalDrawerTest, PoolHoldsNoMoreThanTheBusiestFrame) {
    // The first frame needs three materials and sets the pool's size. The quieter frames neither
    // shrink it nor add to it, and the last frame fits in the same three.
    for (int perFrame : {3, 1, 0, 2, 3}) {
        for (int i = 0; i < perFrame; ++i) drawer->DrawDecal({float(i), 0, 0}, Tagged(float(i)), 1.0f);
        Frame();
        ASSERT_EQ(int(rendered.size()), perFrame);
        EXPECT_EQ(drawer->materialCount(), 3);
        for (int i = 0; i < perFrame; ++i)
            EXPECT_EQ(rendered[i].material->GetVector("_MousePosition").x, float(i));
    }
}

TEST_F(DecalDrawerTest, PoseFollowsTheToyOrElseThePoseFields) {
    drawer->position = {1, 2, 3};
    drawer->rotation = {0, 90, 0};
    drawer->DrawDecal({}, Tagged(1), 1.0f);
    Frame();
    ASSERT_EQ(rendered.size(), 1u);
    Vec3 origin = rendered[0].matrix * glm::vec4(0, 0, 0, 1);
    // With w = 0 the translation drops out and only the rotation acts: 90 degrees about y takes +x
    // to -z.
    Vec3 x = rendered[0].matrix * glm::vec4(1, 0, 0, 0);
    EXPECT_NEAR(glm::distance(origin, Vec3(1, 2, 3)), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::distance(x, Vec3(0, 0, -1)), 0.0f, 1e-5f);

    GameObject& toy = world.CreateObject("SquishyBun");
    toy.transform().SetPosition({0, 1, 0});
    toy.transform().SetEulerAngles({0, 0, 30});
    drawer->toy = toy;
    drawer->DrawDecal({}, Tagged(1), 1.0f);
    // The request was made at 30 degrees, so a match with the 45 degree matrix shows that the pose
    // is read at the update and not stored with the request.
    toy.transform().SetEulerAngles({0, 0, 45});  // turned by a touch before the drawer's update
    Frame();
    ASSERT_EQ(rendered.size(), 1u);
    const Mat4 expected = toy.transform().localToWorldMatrix();
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) EXPECT_NEAR(rendered[0].matrix[c][r], expected[c][r], 1e-6f);
}

TEST_F(DecalDrawerTest, NormalGivesTheFrameOfThatNormal) {
    // The length of 3 is deliberate: without normalising, the product with (0, 0, -1) below would
    // give z = 3 instead of 1.
    drawer->DrawDecalAlong({}, {0, 0, -3}, 1.0f);
    Frame();
    ASSERT_EQ(rendered.size(), 1u);
    const glm::mat4 m = rendered[0].material->GetMatrix("_NormalMatrix");
    const glm::vec4 along = m * glm::vec4(0, 0, -1, 0);
    EXPECT_NEAR(along.z, 1.0f, 1e-6f);  // the normal row is the unit normal
    EXPECT_NEAR(glm::length(glm::vec3(m * glm::vec4(1, 0, 0, 0))), 1.0f, 1e-6f);
}

}  // namespace
}  // namespace tb
