#include "softbody/toys/SqueezeCaches.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "assets/SquishyMeshes.h"
#include "platform/render/Mesh.h"

namespace tb {
namespace {

class SqueezeCachesTest : public ::testing::TestWithParam<const char*> {};

// What the squeeze relies on: each mesh vertex is written by exactly one
// entry that sits at its position, and the wave can walk every link both ways.
TEST_P(SqueezeCachesTest, NamesEachMeshVertexOnceWithSymmetricNeighbours) {
    const auto mesh = SquishyMeshes::ByName(GetParam());
    const std::vector<VertexCache>& cache = SqueezeCaches::For(mesh);
    EXPECT_EQ(&SqueezeCaches::For(mesh), &cache);  // built once
    ASSERT_FALSE(cache.empty());
    std::vector<int> owner(size_t(mesh->vertexCount()), -1);
    for (size_t e = 0; e < cache.size(); ++e) {
        std::vector<int> named{cache[e].index};
        named.insert(named.end(), cache[e].duplicatedMeshIndexes.begin(), cache[e].duplicatedMeshIndexes.end());
        for (int m : named) {
            ASSERT_GE(m, 0);
            ASSERT_LT(m, mesh->vertexCount());
            ASSERT_EQ(owner[size_t(m)], -1) << "mesh vertex " << m << " named twice";
            owner[size_t(m)] = int(e);
            ASSERT_EQ(mesh->vertices()[size_t(m)], cache[e].position);
        }
        for (int n : cache[e].neighboursCacheIndexes) {
            const auto& back = cache[size_t(n)].neighboursCacheIndexes;
            ASSERT_NE(std::find(back.begin(), back.end(), int(e)), back.end()) << e << " -> " << n;
        }
    }
    EXPECT_EQ(std::count(owner.begin(), owner.end(), -1), 0);
}

INSTANTIATE_TEST_SUITE_P(Toys, SqueezeCachesTest, ::testing::Values("SquishyBun", "SquishyCat", "SquishyPeach"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace tb
