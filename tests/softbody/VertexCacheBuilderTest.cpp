/*
 * Checks how mesh vertices that share a position are merged into one cache entry, and how
 * triangles then become neighbour lists between entries. An entry keeps the first mesh vertex
 * found at its position and lists later ones as duplicates. Neighbour lists hold cache indexes,
 * which differ from mesh indexes once vertices have been merged.
 */
#include "softbody/VertexCacheBuilder.h"

#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "SqueezeShapes.h"

namespace tb {
namespace {

using Indexes = std::vector<std::int32_t>;

TEST(VertexCacheBuilderTest, SeamCopiesMergeAndTrianglesGiveNeighboursInOrder) {
    // A quad of two triangles; mesh vertices 4 and 5 are seam copies of 0 and 2, and
    // the second triangle is made of copies.
    const std::vector<glm::vec3> positions = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}, {1, 1, 0}};
    // The second triangle maps to entries 2, 3 and 0. Entry 0 therefore collects 1 and 2 from the
    // first triangle and only 3 from the second, as 2 is already listed.
    const Indexes triangles = {0, 1, 2, 5, 3, 4};
    const auto cache = VertexCacheBuilder::Build(positions, triangles);
    ASSERT_EQ(cache.size(), 4u);
    EXPECT_EQ(cache[0].position, glm::vec3(0, 0, 0));
    EXPECT_EQ(cache[0].index, 0);
    EXPECT_EQ(cache[0].duplicatedMeshIndexes, Indexes{4});
    EXPECT_EQ(cache[0].neighboursCacheIndexes, (Indexes{1, 2, 3}));
    EXPECT_EQ(cache[1].index, 1);
    EXPECT_TRUE(cache[1].duplicatedMeshIndexes.empty());
    EXPECT_EQ(cache[1].neighboursCacheIndexes, (Indexes{0, 2}));
    EXPECT_EQ(cache[2].index, 2);
    EXPECT_EQ(cache[2].duplicatedMeshIndexes, Indexes{5});
    EXPECT_EQ(cache[2].neighboursCacheIndexes, (Indexes{0, 1, 3}));
    EXPECT_EQ(cache[3].neighboursCacheIndexes, (Indexes{2, 0}));
}

TEST(VertexCacheBuilderTest, ToleranceDecidesWhatCountsAsOnePosition) {
    const std::vector<glm::vec3> positions = {{0, 0, 0}, {0.0008f, 0, 0}, {0.0016f, 0, 0}, {0, 0.0005f, 0.0005f}};
    // Within 1e-3 of the first entry joins it; 0.0016 is 0.0008 from vertex 1 but
    // 0.0016 from the entry's position, so it starts its own.
    const auto loose = VertexCacheBuilder::Build(positions, {}, 1e-3f);
    ASSERT_EQ(loose.size(), 2u);
    // Vertex 3 is about 0.0007 from the first entry, so it joins even though vertex 2 has started
    // another entry in between.
    EXPECT_EQ(loose[0].duplicatedMeshIndexes, (Indexes{1, 3}));
    EXPECT_EQ(loose[1].index, 2);
    EXPECT_EQ(VertexCacheBuilder::Build(positions, {}).size(), 4u);  // default 1e-6
}

TEST(VertexCacheBuilderTest, ZeroToleranceMergesOnlyEqualPositions) {
    // 0 and −0 compare equal as floats, so they must merge even though their bits differ. The 1e-7
    // offset is enough to stay apart.
    const std::vector<glm::vec3> positions = {{0.f, 1, 2}, {-0.f, 1, 2}, {1e-7f, 1, 2}, {0.f, 1, 2}};
    const auto cache = VertexCacheBuilder::Build(positions, {}, 0.f);
    ASSERT_EQ(cache.size(), 2u);
    EXPECT_EQ(cache[0].duplicatedMeshIndexes, (Indexes{1, 3}));
    EXPECT_EQ(cache[1].index, 2);
}

TEST(VertexCacheBuilderTest, DegenerateTrianglesAndLooseVerticesGiveNoSelfLinks) {
    const std::vector<glm::vec3> positions = {{0, 0, 0}, {1, 0, 0}, {0, 0, 0}, {5, 5, 5}};
    // Mesh vertex 2 is a copy of 0, so the first triangle collapses to the entries 0, 1, 0. The
    // second repeats a corner outright. Both leave just the link between entries 0 and 1.
    const auto cache = VertexCacheBuilder::Build(positions, Indexes{0, 1, 2, 1, 1, 0});
    ASSERT_EQ(cache.size(), 3u);
    EXPECT_EQ(cache[0].neighboursCacheIndexes, Indexes{1});
    EXPECT_EQ(cache[1].neighboursCacheIndexes, Indexes{0});
    EXPECT_TRUE(cache[2].neighboursCacheIndexes.empty());  // mesh vertex 3, in no triangle
    EXPECT_EQ(cache[2].index, 3);
}

TEST(VertexCacheBuilderTest, SphereCacheCoversEveryMeshVertexOnceWithSymmetricNeighbours) {
    // Split every triangle's corners into their own mesh vertices, as a mesh with
    // hard edges stores them.
    const test::Mesh sphere = test::IcoSphere(2);
    std::vector<glm::vec3> positions;
    Indexes triangles;
    for (std::int32_t corner : sphere.triangles) {
        positions.push_back(sphere.positions[std::size_t(corner)]);
        triangles.push_back(std::int32_t(positions.size()) - 1);
    }
    const auto cache = VertexCacheBuilder::Build(positions, triangles);
    // Merging the split corners must bring back exactly the vertex count of the shared mesh.
    ASSERT_EQ(cache.size(), sphere.positions.size());
    // Counts how often each mesh vertex appears, as an entry's own index or as a duplicate. A
    // count of 0 would be a lost vertex and 2 a vertex claimed twice.
    std::vector<int> named(positions.size(), 0);
    for (std::size_t i = 0; i < cache.size(); ++i) {
        ++named[std::size_t(cache[i].index)];
        for (std::int32_t d : cache[i].duplicatedMeshIndexes) {
            ++named[std::size_t(d)];
            EXPECT_EQ(positions[std::size_t(d)], cache[i].position);
        }
        const auto& n = cache[i].neighboursCacheIndexes;
        // Subdividing an icosahedron keeps five neighbours at its twelve original corners and
        // gives six to the added vertices.
        EXPECT_TRUE(n.size() == 5 || n.size() == 6) << n.size();
        for (std::int32_t j : n) {
            const auto& back = cache[std::size_t(j)].neighboursCacheIndexes;
            // Requiring exactly one link back checks symmetry and the absence of repeated
            // neighbours together.
            EXPECT_EQ(std::count(back.begin(), back.end(), std::int32_t(i)), 1);
        }
    }
    for (int count : named) EXPECT_EQ(count, 1);
}

}  // namespace
}  // namespace tb
