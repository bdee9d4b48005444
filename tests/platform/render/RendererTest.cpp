/*
 * Checks which material, mesh and bounds a MeshRenderer uses, without drawing anything. Two
 * objects share one mesh and one material, so a test can change something through the first and
 * see whether the second follows. Shared access must reach both, while material() and mesh() must
 * give the first object a copy of its own.
 */
#include "platform/render/Renderer.h"

#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

namespace tb {
namespace {

class RendererTest : public ::testing::Test {
protected:
    World world;
    std::shared_ptr<Material> asset = std::make_shared<Material>("Toy/Lit");
    std::shared_ptr<Mesh> mesh = std::make_shared<Mesh>("tri");
    MeshRenderer* a = nullptr;
    MeshRenderer* b = nullptr;
    void SetUp() override {
        const glm::vec3 v[] = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}};
        mesh->SetVertices(v);
        const int t[] = {0, 1, 2};
        mesh->SetTriangles(t);
        mesh->RecalculateBounds();
        // Looping over the addresses of a and b lets one body build both objects and store each
        // renderer in its member.
        for (MeshRenderer** r : {&a, &b}) {
            GameObject& o = world.CreateObject("toy");
            o.AddComponent<MeshFilter>().SetSharedMesh(mesh);
            *r = &o.AddComponent<MeshRenderer>();
            (*r)->SetSharedMaterial(asset);
        }
    }
};

TEST_F(RendererTest, SharedMaterialChangesReachEveryRenderer) {
    a->sharedMaterial()->SetColor(Color::Red());
    EXPECT_EQ(b->sharedMaterial()->color(), Color::Red());
}

TEST_F(RendererTest, OwnMaterialIsACopyMadeOnce) {
    auto own = a->material();
    EXPECT_NE(own, asset);
    // A second call must return the same copy; a new one each time would lose the changes made to
    // the first.
    EXPECT_EQ(a->material(), own);
    own->SetColor(Color::Blue());
    EXPECT_EQ(asset->color(), Color::White());
    EXPECT_EQ(b->sharedMaterial(), asset);
    EXPECT_EQ(a->sharedMaterial(), own);  // from now on this renderer draws its own copy
}

TEST_F(RendererTest, OneDrawPerSubMeshWithAMaterial) {
    // The second submesh has to exist before triangles are set for index 1.
    mesh->SetSubMeshCount(2);
    const int t[] = {0, 2, 1};
    mesh->SetTriangles(t, 1);
    std::vector<DrawItem> draws;
    a->CollectDraws(draws);
    // Two submeshes but a single material: the submesh without a material gives no draw.
    EXPECT_EQ(draws.size(), 1u);
    a->SetSharedMaterials({asset, std::make_shared<Material>("Toy/Unlit")});
    // The list is emptied first so that the count covers the second call alone.
    draws.clear();
    a->CollectDraws(draws);
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[1].subMesh, 1);
    EXPECT_EQ(a->materials().size(), 2u);
}

TEST_F(RendererTest, MeshFilterGivesTheObjectItsOwnCopy) {
    MeshFilter* filter = a->gameObject().GetComponent<MeshFilter>();
    auto own = filter->mesh();
    EXPECT_NE(own, mesh);
    EXPECT_EQ(filter->sharedMesh(), mesh);
    const glm::vec3 moved[] = {{0, 0, 5}, {0, 1, 0}, {1, 0, 0}};
    own->SetVertices(moved);
    EXPECT_EQ(mesh->vertices()[0], glm::vec3(0, 0, 0));
    // The copy is also what gets drawn from now on, while the other object stays with the shared
    // mesh.
    EXPECT_EQ(a->meshToDraw(), own.get());
    EXPECT_EQ(b->meshToDraw(), mesh.get());
}

TEST_F(RendererTest, WorldBoundsFollowTheTransform) {
    a->transform().SetPosition({10, 0, 0});
    a->transform().SetLocalScale({2, 2, 2});
    const Bounds box = a->bounds();
    // The triangle spans x 0 to 1, so its centre is 0.5 and its extent 0.5. Scaling by 2 makes
    // both 1, and the move by 10 shifts only the centre, to 11.
    EXPECT_NEAR(box.center.x, 11, 1e-5);
    EXPECT_NEAR(box.extents.x, 1, 1e-5);
}

}  // namespace
}  // namespace tb
