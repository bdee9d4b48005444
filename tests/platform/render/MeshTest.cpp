#include "platform/render/Mesh.h"

#include <gtest/gtest.h>

#include "platform/core/Log.h"

namespace tb {
namespace {

// One quad in the z = 0 plane facing -z (towards a camera at negative z),
// clockwise as seen from there.
Mesh Quad() {
    Mesh m("quad");
    const glm::vec3 v[] = {{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {1, -1, 0}};
    m.SetVertices(v);
    const glm::vec2 uv[] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    m.SetUVs(uv);
    const int tris[] = {0, 1, 2, 0, 2, 3};
    m.SetTriangles(tris);
    return m;
}

TEST(MeshTest, RecalculatedNormalsPointOutOfClockwiseFaces) {
    Mesh m = Quad();
    m.RecalculateNormals();
    ASSERT_EQ(m.normals().size(), 4u);
    for (const glm::vec3& n : m.normals()) {
        EXPECT_NEAR(n.x, 0, 1e-6);
        EXPECT_NEAR(n.y, 0, 1e-6);
        EXPECT_NEAR(n.z, -1, 1e-6);
    }
}

TEST(MeshTest, SeamDuplicatesKeepTheirOwnNormals) {
    // Two faces of a cube edge share positions but not vertices.
    Mesh m;
    const glm::vec3 v[] = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0},   // front, facing -z
                           {1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {1, 0, 1}};  // right, facing +x
    m.SetVertices(v);
    const int tris[] = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};
    m.SetTriangles(tris);
    m.RecalculateNormals();
    EXPECT_NEAR(m.normals()[3].z, -1, 1e-6);
    EXPECT_NEAR(m.normals()[4].x, 1, 1e-6);
}

TEST(MeshTest, BoundsCoverEveryVertex) {
    Mesh m;
    const glm::vec3 v[] = {{-1, 2, 3}, {4, -5, 6}, {0, 0, -7}};
    m.SetVertices(v);
    m.RecalculateBounds();
    EXPECT_EQ(m.bounds().Min(), glm::vec3(-1, -5, -7));
    EXPECT_EQ(m.bounds().Max(), glm::vec3(4, 2, 6));
}

TEST(MeshTest, TangentsFollowTheTextureAcross) {
    Mesh m = Quad();
    m.RecalculateNormals();
    m.RecalculateTangents();
    ASSERT_EQ(m.tangents().size(), 4u);
    for (const glm::vec4& t : m.tangents()) {
        EXPECT_NEAR(t.x, 1, 1e-5);
        EXPECT_NEAR(std::abs(t.w), 1, 1e-6);
    }
}

TEST(MeshTest, BadTrianglesAreRefusedAndLogged) {
    LogCapture log;
    Log::SetEchoToStderr(false);
    Mesh m = Quad();
    const int outside[] = {0, 1, 9};
    m.SetTriangles(outside);
    const int ragged[] = {0, 1};
    m.SetTriangles(ragged);
    Log::SetEchoToStderr(true);
    EXPECT_EQ(m.triangleCount(), 2);
    EXPECT_EQ(log.Lines().size(), 2u);
}

TEST(MeshTest, ShrinkingTheVerticesDropsTrianglesThatPointPastTheEnd) {
    Log::SetEchoToStderr(false);
    Mesh m = Quad();
    const glm::vec3 fewer[] = {{0, 0, 0}, {0, 1, 0}};
    m.SetVertices(fewer);
    Log::SetEchoToStderr(true);
    EXPECT_EQ(m.triangleCount(), 0);
    EXPECT_EQ(m.uv().size(), 2u);
}

TEST(MeshTest, CopyIsIndependentOfTheAsset) {
    Mesh asset = Quad();
    Mesh copy = asset;
    const glm::vec3 moved[] = {{5, 5, 5}, {-1, 1, 0}, {1, 1, 0}, {1, -1, 0}};
    copy.SetVertices(moved);
    EXPECT_EQ(asset.vertices()[0], glm::vec3(-1, -1, 0));
    EXPECT_EQ(copy.vertices()[0], glm::vec3(5, 5, 5));
    EXPECT_EQ(copy.triangleCount(), 2);
}

struct BlendCase {
    float weight;
    float expectedX;  // x of vertex 0 whose shape offset is +2
};
class MeshBlendTest : public ::testing::TestWithParam<BlendCase> {};

TEST_P(MeshBlendTest, WeightScalesTheShapeOffset) {
    Mesh m = Quad();
    const glm::vec3 delta[] = {{2, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 3, 0}};
    ASSERT_EQ(m.AddBlendShape("open", delta), 0);
    std::vector<glm::vec3> v, n;
    const float w[] = {GetParam().weight};
    m.ApplyBlendShapes(w, v, n);
    EXPECT_FLOAT_EQ(v[0].x, GetParam().expectedX);
    EXPECT_FLOAT_EQ(v[3].y, -1 + 3 * GetParam().weight / 100.0f);
    EXPECT_EQ(v[1], m.vertices()[1]);
}

INSTANTIATE_TEST_SUITE_P(Weights, MeshBlendTest,
                         ::testing::Values(BlendCase{0, -1}, BlendCase{50, 0}, BlendCase{100, 1}));

TEST(MeshTest, BlendShapesAddUpAndNeedOneOffsetPerVertex) {
    Log::SetEchoToStderr(false);
    Mesh m = Quad();
    const glm::vec3 a[] = {{1, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    const glm::vec3 b[] = {{0, 1, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    const glm::vec3 shortShape[] = {{0, 1, 0}};
    EXPECT_EQ(m.AddBlendShape("a", a), 0);
    EXPECT_EQ(m.AddBlendShape("b", b), 1);
    EXPECT_EQ(m.AddBlendShape("a", b), -1);
    EXPECT_EQ(m.AddBlendShape("short", shortShape), -1);
    Log::SetEchoToStderr(true);
    EXPECT_EQ(m.GetBlendShapeIndex("b"), 1);
    std::vector<glm::vec3> v, n;
    const float w[] = {100, 100};
    m.ApplyBlendShapes(w, v, n);
    EXPECT_EQ(v[0], glm::vec3(0, 0, 0));
}

}  // namespace
}  // namespace tb
