/*
 * Draws a dynamic mesh, moves its vertices and draws it again, checking by pixel alpha that the
 * picture follows the newest positions. The fixture runs this once for each upload mode, with one
 * camera rendering into a small temporary target. The mode is static state, so SetUp switches it
 * and TearDown puts it back for the tests that follow.
 */
#include "platform/render/MeshGpu.h"

#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Texture2D.h"

namespace tb {
namespace {

using Upload = detail::MeshGpu::DynamicUpload;

class MeshGpuTest : public test::RenderTest, public ::testing::WithParamInterface<Upload> {
protected:
    World world;
    Camera* camera = nullptr;
    std::shared_ptr<RenderTexture> target;
    // Read while the fixture is constructed, before SetUp changes the mode, so TearDown has the
    // right value even after a skip.
    Upload saved = detail::MeshGpu::dynamicUpload();
    void SetUp() override {
        test::RenderTest::SetUp();
        // A skip in the base SetUp only returns from that function, so it must be checked here.
        // target then stays null, which TearDown allows for.
        if (IsSkipped()) return;
        detail::MeshGpu::SetDynamicUpload(GetParam());
        GameObject& c = world.CreateObject("Camera");
        c.transform().SetPosition({0, 0, -5});
        camera = &c.AddComponent<Camera>();
        camera->fieldOfView = 40;
        camera->clearFlags = CameraClearFlags::SolidColor;
        camera->backgroundColor = Color::Clear();
        target = RenderTexture::GetTemporary(32, 32, 24);
        camera->targetTexture = target;
    }
    void TearDown() override {
        detail::MeshGpu::SetDynamicUpload(saved);
        if (target) RenderTexture::ReleaseTemporary(target);
    }
    // Alpha at the left and right quarters of the frame after drawing `mesh`.
    std::pair<int, int> Draw(const std::shared_ptr<Mesh>& mesh) {
        // This only queues the mesh; Render draws it. The queue is emptied afterwards so that the
        // next call does not draw this mesh again.
        Graphics::DrawMesh(mesh, glm::mat4(1.0f), std::make_shared<Material>("Toy/Unlit"), 0);
        camera->Render();
        Graphics::ClearQueuedDraws();
        Texture2D t(32, 32);
        RenderTexture::SetActive(target);
        t.ReadPixels({0, 0, 32, 32}, 0, 0);
        RenderTexture::SetActive(nullptr);
        // At distance 5 with a 40 degree view, half the frame is 5 * tan(20°), about 1.82 units.
        // Pixel 8 is then near x = -0.85 and pixel 24 near 0.97, inside squares centred at -0.9
        // and 0.9 that reach 0.6 to each side.
        return {t.GetPixel32(8, 16).a, t.GetPixel32(24, 16).a};
    }
};

// A square facing the camera, its centre at x.
std::vector<glm::vec3> Square(float x) {
    return {{x - 0.6f, -0.6f, 0}, {x - 0.6f, 0.6f, 0}, {x + 0.6f, 0.6f, 0}, {x + 0.6f, -0.6f, 0}};
}

TEST_P(MeshGpuTest, AMovedDynamicMeshIsDrawnWhereItIsNow) {
    auto mesh = std::make_shared<Mesh>("square");
    mesh->MarkDynamic();
    mesh->SetVertices(Square(-0.9f));
    const int tris[] = {0, 1, 2, 0, 2, 3};
    mesh->SetTriangles(tris);
    mesh->RecalculateNormals();
    EXPECT_EQ(Draw(mesh), std::make_pair(255, 0));
    // Frame after frame the same count: the buffers keep their size.
    for (float x : {0.9f, -0.9f, 0.9f}) {
        mesh->SetVertices(Square(x));
        mesh->RecalculateNormals();
        EXPECT_EQ(Draw(mesh), x < 0 ? std::make_pair(255, 0) : std::make_pair(0, 255)) << x;
    }
}

INSTANTIATE_TEST_SUITE_P(Ways, MeshGpuTest, ::testing::Values(Upload::NewStorage, Upload::SubData),
                         [](const auto& info) { return info.param == Upload::NewStorage ? "NewStorage" : "SubData"; });

}  // namespace
}  // namespace tb
