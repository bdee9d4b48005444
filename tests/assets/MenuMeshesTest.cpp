/*
 * Checks the geometry of the menu's procedural meshes. One parameterized suite builds every listed
 * shape and tests what all of them must satisfy: winding that agrees with the normals, unit
 * normals and texture coordinates within 0 to 1. Separate tests then pin down what is particular
 * to the wall, floor, cylinder and cauldron.
 */
#include "assets/MenuMeshes.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/render/Mesh.h"

namespace tb {
namespace {

struct MeshCase {
    std::string name;
    std::function<std::shared_ptr<Mesh>()> make;
};
class MenuMeshesTest : public ::testing::TestWithParam<MeshCase> {};

// The renderer culls back faces: a triangle is seen only from the side its
// corners run clockwise, which must be the side its normals point to.
TEST_P(MenuMeshesTest, TrianglesFaceTheWayTheirNormalsPoint) {
    auto mesh = GetParam().make();
    ASSERT_GT(mesh->triangleCount(), 0);
    const auto& v = mesh->vertices();
    const auto& n = mesh->normals();
    const auto& t = mesh->triangles();
    int checked = 0;
    for (size_t i = 0; i + 2 < t.size(); i += 3) {
        // With clockwise corners this cross product points to the visible side. Corners (0,0,0),
        // (0,1,0), (1,0,0) give (0,0,-1), the way a wall faces. Summing the three corner normals
        // lets curved shapes pass, where no single normal equals that of the flat face.
        const glm::vec3 face = glm::cross(v[t[i + 1]] - v[t[i]], v[t[i + 2]] - v[t[i]]);
        if (glm::length(face) < 1e-7f) continue;  // a sliver at a pole
        EXPECT_GT(glm::dot(face, n[t[i]] + n[t[i + 1]] + n[t[i + 2]]), 0.f) << "triangle " << i / 3;
        ++checked;
    }
    // Guards against a mesh made only of slivers, which would skip every check above and pass.
    EXPECT_GT(checked, 0);
}

TEST_P(MenuMeshesTest, NormalsAreUnitAndTextureCoordinatesStayInTheTexture) {
    auto mesh = GetParam().make();
    for (const glm::vec3& normal : mesh->normals()) EXPECT_NEAR(glm::length(normal), 1.f, 1e-4f);
    for (const glm::vec2& uv : mesh->uv()) {
        EXPECT_GE(uv.x, 0.f);
        EXPECT_LE(uv.x, 1.f);
        EXPECT_GE(uv.y, 0.f);
        EXPECT_LE(uv.y, 1.f);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, MenuMeshesTest,
    ::testing::Values(MeshCase{"Wall", [] { return MenuMeshes::Wall(4, 3); }},
                      MeshCase{"Floor", [] { return MenuMeshes::Floor(4, 3); }},
                      MeshCase{"Box", [] { return MenuMeshes::Box({1, 2, 3}); }},
                      MeshCase{"Cylinder", [] { return MenuMeshes::Cylinder(0.5f, 2); }},
                      MeshCase{"Sphere", [] { return MenuMeshes::Sphere(0.5f); }},
                      MeshCase{"Cauldron", [] { return MenuMeshes::Cauldron(); }}),
    [](const auto& info) { return info.param.name; });

TEST(MenuMeshesShapeTest, WallsFaceTheCameraAndFloorsFaceUp) {
    auto wall = MenuMeshes::Wall(2, 2), floor = MenuMeshes::Floor(2, 2);
    for (const glm::vec3& n : wall->normals()) EXPECT_EQ(n, glm::vec3(0, 0, -1));
    for (const glm::vec3& n : floor->normals()) EXPECT_EQ(n, glm::vec3(0, 1, 0));
}

TEST(MenuMeshesShapeTest, SharpEdgesOfACylinderStaySharp) {
    auto cylinder = MenuMeshes::Cylinder(1, 1);
    // Both kinds of normal must exist. Normals averaged across the rim would lean about 45
    // degrees, with y near 0.707, and count as neither up nor side.
    bool up = false, side = false;
    for (const glm::vec3& n : cylinder->normals()) {
        up = up || n.y > 0.999f;
        side = side || std::abs(n.y) < 1e-4f;
    }
    EXPECT_TRUE(up);
    EXPECT_TRUE(side);
}

TEST(MenuMeshesShapeTest, TheCauldronStandsOnTheOriginWithARimAboveItsMouth) {
    auto pot = MenuMeshes::Cauldron();
    const Bounds& b = pot->bounds();
    EXPECT_NEAR(b.Min().y, 0.f, 1e-4f);
    EXPECT_NEAR(b.Max().y, 1.045f, 0.01f);
    EXPECT_NEAR(b.Max().x, 0.85f, 0.01f);
}

}  // namespace
}  // namespace tb
