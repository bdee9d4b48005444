#include "platform/render/Mesh.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Log.h"
#include "softbody/CountingAllocator.h"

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

// A bumpy grid of `columns` x `rows` quads in two sub-meshes, with what the
// kept face table must get right: a uv seam down the middle (the right half uses
// its own copy of the middle column), a triangle that repeats a vertex (no
// area, no uv direction) and a vertex no triangle uses.
Mesh BumpyGrid(int columns, int rows) {
    Mesh m("grid");
    std::vector<glm::vec3> v;
    std::vector<glm::vec2> uv;
    auto at = [&](int x, int y) { return y * (columns + 1) + x; };
    for (int y = 0; y <= rows; ++y)
        for (int x = 0; x <= columns; ++x) {
            v.emplace_back(float(x), float(y), 0.0f);
            uv.emplace_back(float(x) / float(columns), float(y) / float(rows));
        }
    const int seam = columns / 2, firstCopy = int(v.size());
    for (int y = 0; y <= rows; ++y) {
        v.push_back(v[size_t(at(seam, y))]);
        uv.emplace_back(0.0f, uv[size_t(at(seam, y))].y);
    }
    v.emplace_back(99.0f, 99.0f, 99.0f);
    uv.emplace_back(0.0f, 0.0f);
    std::vector<int> left, right;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < columns; ++x) {
            auto& out = x < seam ? left : right;
            auto corner = [&](int cx, int cy) { return x >= seam && cx == seam ? firstCopy + cy : at(cx, cy); };
            out.insert(out.end(), {corner(x, y), corner(x, y + 1), corner(x + 1, y + 1), corner(x, y),
                                   corner(x + 1, y + 1), corner(x + 1, y)});
        }
    right.insert(right.end(), {at(columns, 0), at(columns, 0), at(columns, 1)});
    m.SetVertices(v);
    m.SetUVs(uv);
    m.SetSubMeshCount(2);
    m.SetTriangles(left, 0);
    m.SetTriangles(right, 1);
    return m;
}

// Dents the grid as a squeeze would, differently for each `frame`.
void Dent(Mesh& m, int frame) {
    std::vector<glm::vec3> v = m.vertices();
    for (glm::vec3& p : v) p.z = 0.3f * std::sin(0.37f * p.x + float(frame)) * std::cos(0.23f * p.y - float(frame));
    m.SetVertices(v);
}

// The table adds each vertex's faces in the plain scatter's order, so the
// results are the same to the bit, however the work was shared out.
void ExpectSame(const Mesh& fast, const Mesh& plain) {
    ASSERT_EQ(fast.normals().size(), plain.normals().size());
    ASSERT_EQ(fast.tangents().size(), plain.tangents().size());
    for (size_t i = 0; i < fast.normals().size(); ++i) {
        ASSERT_EQ(fast.normals()[i], plain.normals()[i]) << "vertex " << i;
        ASSERT_EQ(fast.tangents()[i], plain.tangents()[i]) << "vertex " << i;
    }
}

struct GridCase {
    int columns, rows;
    bool dynamic;  // a kept table from the start, or from the second frame
};
class MeshFaceTableTest : public ::testing::TestWithParam<GridCase> {};

TEST_P(MeshFaceTableTest, NormalsAndTangentsMatchThePlainScatterThroughDentsAndNewTriangles) {
    const GridCase c = GetParam();
    Mesh m = BumpyGrid(c.columns, c.rows);
    if (c.dynamic) m.MarkDynamic();
    auto check = [&] {
        Mesh plain = m;
        m.RecalculateNormals();
        m.RecalculateTangents();
        plain.RecalculateNormalsReference();
        plain.RecalculateTangentsReference();
        ExpectSame(m, plain);
    };
    for (int frame = 0; frame < 3; ++frame) {
        Dent(m, frame);
        check();
    }
    // New triangles (half of them turned over, the second sub-mesh gone) need
    // a new table, on the mesh and on a copy of it.
    std::vector<int> tris(m.triangles(0).begin(), m.triangles(0).end());
    for (size_t t = 0; t < tris.size(); t += 6) std::swap(tris[t + 1], tris[t + 2]);
    m.SetTriangles(tris, 0);
    m.SetSubMeshCount(1);
    check();
    Mesh copy = m;
    copy.SetSubMeshCount(2);
    copy.SetTriangles(tris, 1);
    m = copy;
    check();
}

// Small enough for one block; large enough for many, shared over threads.
INSTANTIATE_TEST_SUITE_P(Sizes, MeshFaceTableTest,
                         ::testing::Values(GridCase{12, 9, false}, GridCase{12, 9, true}, GridCase{170, 130, true}),
                         [](const auto& info) {
                             return "grid" + std::to_string(info.param.columns) + "x" + std::to_string(info.param.rows) +
                                    (info.param.dynamic ? "dynamic" : "");
                         });

// A vertex in more faces than a block holds (the centre of a fine fan), and a
// vertex gone to NaN: the first mesh takes the plain scatter, the second keeps
// its table, and both give the plain scatter's normals.
TEST(MeshTest, NormalsOfAWideFanAndOfANanVertexAreThePlainOnes) {
    Mesh fan("fan");
    std::vector<glm::vec3> v{{0, 0, 0}};
    std::vector<int> tris;
    const int rim = 1500;
    for (int k = 0; k < rim; ++k) {
        const float a = 6.2831853f * float(k) / rim;
        v.emplace_back(std::cos(a), std::sin(a), 0.1f * std::sin(7.0f * a));
        tris.insert(tris.end(), {0, 1 + (k + 1) % rim, 1 + k});
    }
    fan.SetVertices(v);
    fan.SetTriangles(tris);
    fan.MarkDynamic();
    Mesh grid = BumpyGrid(30, 20);
    grid.MarkDynamic();
    std::vector<glm::vec3> nan = grid.vertices();
    nan[45].y = std::nanf("");
    grid.SetVertices(nan);
    for (Mesh* m : {&fan, &grid}) {
        Mesh plain = *m;
        m->RecalculateNormals();
        plain.RecalculateNormalsReference();
        ASSERT_EQ(m->normals().size(), plain.normals().size());
        for (size_t i = 0; i < plain.normals().size(); ++i) {
            if (std::isnan(plain.normals()[i].x)) continue;
            ASSERT_EQ(m->normals()[i], plain.normals()[i]) << m->name << " vertex " << i;
        }
    }
}

TEST(MeshTest, NormalsAndTangentsOfAFrameAllocateNothing) {
    Mesh m = BumpyGrid(120, 90);
    m.MarkDynamic();
    Dent(m, 0);
    m.RecalculateNormals();
    m.RecalculateTangents();
    const std::int64_t before = test::AllocationCount();
    for (int frame = 1; frame < 4; ++frame) {
        Dent(m, frame);  // SetVertices keeps its storage for the same count
        m.RecalculateNormals();
        m.RecalculateTangents();
    }
    // Dent itself copies the vertices once a frame.
    EXPECT_EQ(test::AllocationCount() - before, 3);
}

TEST(MeshTest, TangentsOfAMeshWithoutUvCostNothingAndSayNothing) {
    LogCapture log;
    Mesh m = BumpyGrid(4, 4);
    m.SetUVs({});
    m.RecalculateNormals();
    const uint64_t version = m.version();
    for (int frame = 0; frame < 3; ++frame) m.RecalculateTangents();
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_TRUE(m.tangents().empty());
    EXPECT_EQ(m.version(), version);  // nothing to upload either

    // With a texture but no normals the caller has made a mistake.
    Log::SetEchoToStderr(false);
    Mesh bare = Quad();
    bare.RecalculateTangents();
    Log::SetEchoToStderr(true);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].text, "Mesh 'quad': tangents need uv and normals");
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
