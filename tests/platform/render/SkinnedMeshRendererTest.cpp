/*
 * Drives a SkinnedMeshRenderer through its blend shape weights and compares the vertices it bakes
 * and draws with values worked out by hand. The fixture builds a fresh mesh for each test, so a
 * weight set in one cannot leak into another. Weights are percentages: 100 adds a shape's whole
 * offset to each vertex.
 */
#include "platform/render/SkinnedMeshRenderer.h"

#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/render/Mesh.h"

namespace tb {
namespace {

// A jug-like strip of three vertices with one "tilt" shape.
std::shared_ptr<Mesh> Jug() {
    auto m = std::make_shared<Mesh>("jug");
    const glm::vec3 v[] = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}};
    m->SetVertices(v);
    const int t[] = {0, 1, 2};
    m->SetTriangles(t);
    m->RecalculateNormals();
    m->RecalculateBounds();
    // Offsets from the rest position, one per vertex. Only vertex 1 moves, from (0, 1, 0) to (0.5,
    // 0.75, 2) at full weight.
    const glm::vec3 tilt[] = {{0, 0, 0}, {0.5f, -0.25f, 2}, {0, 0, 0}};
    m->AddBlendShape("tilt", tilt);
    return m;
}

class SkinnedMeshRendererTest : public ::testing::Test {
protected:
    World world;
    SkinnedMeshRenderer* renderer = nullptr;
    std::shared_ptr<Mesh> asset = Jug();
    void SetUp() override {
        renderer = &world.CreateObject("Jug").AddComponent<SkinnedMeshRenderer>();
        renderer->SetSharedMesh(asset);
    }
};

TEST_F(SkinnedMeshRendererTest, WeightOfOneHundredMovesVerticesToTheFullOffset) {
    renderer->SetBlendShapeWeight(0, 100);
    Mesh baked;
    renderer->BakeMesh(baked);
    EXPECT_EQ(baked.vertices()[1], glm::vec3(0.5f, 0.75f, 2));
    EXPECT_EQ(baked.vertices()[0], glm::vec3(0, 0, 0));
    EXPECT_FLOAT_EQ(renderer->GetBlendShapeWeight(0), 100);
    // The asset is untouched, and what is drawn is the bent mesh.
    EXPECT_EQ(asset->vertices()[1], glm::vec3(0, 1, 0));
    EXPECT_EQ(renderer->meshToDraw()->vertices()[1], glm::vec3(0.5f, 0.75f, 2));
    EXPECT_TRUE(renderer->meshToDraw()->bounds().Contains({0.5f, 0.75f, 2}));
}

TEST_F(SkinnedMeshRendererTest, HalfWeightMovesHalfWayAndZeroDrawsTheAsset) {
    renderer->SetBlendShapeWeight(0, 50);
    EXPECT_EQ(renderer->meshToDraw()->vertices()[1], glm::vec3(0.25f, 0.875f, 1));
    renderer->SetBlendShapeWeight(0, 0);
    // Compares pointers: at rest the shared asset itself is drawn, not an equal copy.
    EXPECT_EQ(renderer->meshToDraw(), asset.get());
}

TEST_F(SkinnedMeshRendererTest, MissingShapeLogsAndChangesNothing) {
    LogCapture log;
    Log::SetEchoToStderr(false);
    renderer->SetBlendShapeWeight(1, 100);
    EXPECT_FLOAT_EQ(renderer->GetBlendShapeWeight(-1), 0);
    Log::SetEchoToStderr(true);
    // One line for the set past the last shape, one for the get at -1.
    EXPECT_EQ(log.Lines().size(), 2u);
    EXPECT_EQ(renderer->meshToDraw(), asset.get());
}

TEST_F(SkinnedMeshRendererTest, ANewMeshStartsAtRest) {
    renderer->SetBlendShapeWeight(0, 80);
    // The second jug also has a shape 0, so the 0 read back means the weight was reset, not that
    // the shape is missing.
    renderer->SetSharedMesh(Jug());
    EXPECT_FLOAT_EQ(renderer->GetBlendShapeWeight(0), 0);
}

}  // namespace
}  // namespace tb
