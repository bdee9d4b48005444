/*
 * Checks the meshes of the squishy toys as surfaces that can be deformed. The main test welds
 * vertices that share a position, then uses the welded indices to prove that the surface is
 * closed, and goes on to check its normals, its size and where the face sits. Each toy brings its
 * own range for the number of distinct positions.
 */
#include "assets/SquishyMeshes.h"

#include <gtest/gtest.h>

#include <map>
#include <tuple>

#include "platform/render/Mesh.h"

namespace tb {
namespace {

struct MeshCase {
    const char* toy;
    int minUnique;
    int maxUnique;
};

class SquishyMeshesTest : public ::testing::TestWithParam<MeshCase> {};

using Key = std::tuple<float, float, float>;
// Compares floats exactly, so seam duplicates weld only if their coordinates are equal, not merely
// close.
Key KeyOf(Vec3 p) { return {p.x, p.y, p.z}; }

// A squeeze moves positions, not mesh vertices: the toy must be one closed
// surface once seam duplicates are welded, facing out, about two units
// across round the origin, with the face's middle at the front.
TEST_P(SquishyMeshesTest, IsAClosedOutwardSurfaceWithSeams) {
    const MeshCase c = GetParam();
    const auto mesh = SquishyMeshes::ByName(c.toy);
    ASSERT_TRUE(mesh);
    EXPECT_EQ(SquishyMeshes::ByName(c.toy), mesh);  // kept, not made again
    ASSERT_TRUE(SquishyMeshes::LookOf(c.toy));

    std::map<Key, int> unique;
    // Maps each vertex to the number of its position. emplace keeps an existing entry, so
    // positions A, B, A get 0, 1, 0.
    std::vector<int> weld(size_t(mesh->vertexCount()));
    for (int i = 0; i < mesh->vertexCount(); ++i)
        weld[size_t(i)] = unique.emplace(KeyOf(mesh->vertices()[size_t(i)]), int(unique.size())).first->second;
    EXPECT_GE(int(unique.size()), c.minUnique);
    EXPECT_LE(int(unique.size()), c.maxUnique);
    EXPECT_LT(int(unique.size()), mesh->vertexCount()) << "no seam duplicates";

    // Closed: each welded edge borders exactly two triangles, once each way.
    std::map<std::pair<int, int>, int> edges;
    const auto tris = mesh->GetAllTriangles();
    for (size_t t = 0; t < tris.size(); t += 3)
        for (int k = 0; k < 3; ++k) {
            // The three values of k walk corners 0-1, 1-2 and 2-0, keeping the triangle's
            // direction. Neighbours with the same winding cross their shared edge in opposite
            // directions, so {a, b} needs exactly one {b, a}.
            const int a = weld[size_t(tris[t + k])], b = weld[size_t(tris[t + (k + 1) % 3])];
            ASSERT_NE(a, b) << "degenerate triangle " << t / 3;
            ++edges[{a, b}];
        }
    for (const auto& [edge, count] : edges) {
        ASSERT_EQ(count, 1) << "edge used twice the same way";
        ASSERT_EQ(edges.count({edge.second, edge.first}), 1u) << "open edge";
    }

    // The origin lies inside the toy, so a normal pointing outward makes a positive product with
    // its own position.
    for (int i = 0; i < mesh->vertexCount(); ++i)
        ASSERT_GT(glm::dot(mesh->normals()[size_t(i)], mesh->vertices()[size_t(i)]), 0.f) << "vertex " << i;

    const Bounds b = mesh->bounds();
    EXPECT_GT(std::max(b.Size().x, b.Size().y), 1.6f);
    EXPECT_LT(std::max({b.Size().x, b.Size().y, b.Size().z}), 2.2f);
    EXPECT_LT(glm::length(b.center), 0.3f);

    // Finds the vertex whose texture coordinate is nearest the centre (0.5, 0.5), where the face's
    // middle is drawn. It must lie towards negative z, the front, and close to x = 0.
    int face = 0;
    for (int i = 1; i < mesh->vertexCount(); ++i)
        if (glm::distance(mesh->uv()[size_t(i)], glm::vec2(0.5f)) < glm::distance(mesh->uv()[size_t(face)], glm::vec2(0.5f)))
            face = i;
    const Vec3 front = mesh->vertices()[size_t(face)];
    EXPECT_LT(front.z, -0.4f);
    EXPECT_NEAR(front.x, 0.f, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Toys, SquishyMeshesTest,
                         ::testing::Values(MeshCase{"SquishyBun", 9500, 10500}, MeshCase{"SquishyCat", 2500, 4000},
                                           MeshCase{"SquishyPeach", 2500, 4000}),
                         [](const auto& info) { return std::string(info.param.toy); });

TEST(SquishyMeshesNames, OtherToysHaveNoSquishyMesh) {
    EXPECT_FALSE(SquishyMeshes::ByName("Jelly"));
    EXPECT_FALSE(SquishyMeshes::LookOf("Spinner"));
}

}  // namespace
}  // namespace tb
