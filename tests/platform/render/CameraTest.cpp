/*
 * Renders small scenes off screen and checks the pixels, and checks the camera's conversions
 * between world and screen. Helpers build a unit cube and place it in the world with an unlit
 * colour, so that expected pixels can be stated exactly. The fixture puts one camera at (0, 0, -5)
 * looking along +z at the origin. Pixel tests follow one path: point the camera at a temporary
 * render texture, render, make that texture active, read it into a Texture2D, and release the
 * temporary at the end.
 */
#include "platform/render/Camera.h"

#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/render/Graphics.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Texture2D.h"

namespace tb {
namespace {

// A cube of side 1 around its origin, faces clockwise seen from outside.
std::shared_ptr<Mesh> Cube() {
    auto m = std::make_shared<Mesh>("cube");
    std::vector<glm::vec3> v;
    std::vector<int> t;
    const glm::vec3 n[6] = {{0, 0, -1}, {0, 0, 1}, {-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}};
    // Each face gets four vertices of its own, 24 in all, so that no corner is shared between
    // faces with different normals.
    for (const glm::vec3& f : n) {
        // Two axes across the face such that (u, v, f) is left-handed: clockwise from outside.
        glm::vec3 u = std::abs(f.y) > 0.5f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
        glm::vec3 w = glm::cross(f, u);
        const int b = int(v.size());
        // The four corners go round the face in order, so b, b + 1, b + 2 and b, b + 2, b + 3
        // split it along one diagonal. For f = (0, 0, -1), u is +y and w is +x: lower left, upper
        // left, upper right, lower right as the fixture's camera sees it, which is clockwise.
        v.push_back(0.5f * (f - u - w));
        v.push_back(0.5f * (f + u - w));
        v.push_back(0.5f * (f + u + w));
        v.push_back(0.5f * (f - u + w));
        // Wind so the face's normal (by the mesh's rule) matches f.
        glm::vec3 cross = glm::cross(v[size_t(b + 1)] - v[size_t(b)], v[size_t(b + 2)] - v[size_t(b)]);
        // The first edge is u and the diagonal is u + w, so their cross product is u x w = f and
        // the dot product is 1.
        if (glm::dot(cross, f) > 0)
            t.insert(t.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
        else
            t.insert(t.end(), {b, b + 2, b + 1, b, b + 3, b + 2});
    }
    m->SetVertices(v);
    m->SetTriangles(t);
    // Normals are worked out from the vertices and triangles, so both have to be set before this.
    m->RecalculateNormals();
    m->RecalculateBounds();
    return m;
}

GameObject& AddCube(World& world, const std::string& name, glm::vec3 at, Color color, int layer) {
    GameObject& o = world.CreateObject(name);
    o.layer = layer;
    o.transform().SetPosition(at);
    o.AddComponent<MeshFilter>().SetSharedMesh(Cube());
    // Unlit, so the colour reaches the picture without any shading.
    auto mat = std::make_shared<Material>("Toy/Unlit");
    mat->SetColor(color);
    o.AddComponent<MeshRenderer>().SetSharedMaterial(mat);
    return o;
}

class CameraTest : public test::RenderTest {
protected:
    World world;
    Camera* camera = nullptr;
    void SetUp() override {
        // The base has to be set up first: it provides the renderer that the tests draw with.
        test::RenderTest::SetUp();
        GameObject& c = world.CreateObject("Snapshot Camera");
        c.transform().SetPosition({0, 0, -5});
        // Left without the main camera's tag, which the test of Camera::main() relies on.
        camera = &c.AddComponent<Camera>();
        camera->fieldOfView = 40;
    }
};

// The snapshot's one-pass capture: only the toy's layer, over a transparent
// clear, read back from the active render texture and written as PNG.
TEST_F(CameraTest, ObjectLayerCaptureHasTransparentBackgroundAndTheToysColour) {
    const int objectLayer = LayerMask::NameToLayer("Object");
    // Stops here if the layer has no valid number, as the toy could not be placed on it.
    ASSERT_GE(objectLayer, 0);
    AddCube(world, "Toy", {0, 0, 0}, Color(0.2f, 0.6f, 1.0f, 1), objectLayer);
    AddCube(world, "Table", {1.2f, 0, 0}, Color::Red(), Layers::kDefault);  // beside the toy, on another layer

    const int w = 96, h = 64;
    camera->cullingMask = LayerMask::GetMask({"Object"});
    auto previousActive = RenderTexture::active();
    Texture2D shot(w, h, TextureFormat::ARGB32, false);
    auto rt = RenderTexture::GetTemporary(w, h, 24, RenderTextureFormat::ARGB32);
    RenderTexture::SetActive(rt);
    camera->targetTexture = rt;
    camera->clearFlags = CameraClearFlags::SolidColor;
    // An alpha of 0 marks the pixels that nothing was drawn on.
    camera->backgroundColor = Color(0, 0, 0, 0);
    camera->Render();
    // Reads from the active render texture, so rt has to stay active from before the rendering
    // until here.
    shot.ReadPixels({0, 0, w, h}, 0, 0);
    shot.Apply();
    // The camera lets go of the texture and the earlier active one is put back before rt is
    // released, so neither still refers to it afterwards.
    camera->targetTexture = nullptr;
    RenderTexture::SetActive(previousActive);
    RenderTexture::ReleaseTemporary(rt);

    // Made with another size on purpose of the check below: loading the PNG has to resize it to 96
    // wide.
    Texture2D decoded(512, 512, TextureFormat::ARGB32, false);
    ASSERT_TRUE(decoded.LoadImage(shot.EncodeToPNG()));
    ASSERT_EQ(decoded.width(), w);
    // The toy's colour in bytes: 0.2, 0.6 and 1.0 times 255 are 51, 153 and 255.
    EXPECT_EQ(decoded.GetPixel32(w / 2, h / 2), Color32(51, 153, 255, 255));
    EXPECT_EQ(decoded.GetPixel32(2, 2).a, 0);
    // Where the table would be, only background.
    const glm::vec3 table = camera->WorldToScreenPoint({1.4f, 0, -0.5f});
    // Scales x from the camera's own pixel width to the 96 columns of the picture. The row is the
    // middle one, as the point lies at the camera's height.
    EXPECT_EQ(decoded.GetPixel32(int(table.x * w / camera->pixelWidth()), h / 2).a, 0);
    int opaque = 0;
    for (const Color32& c : decoded.GetPixels32()) {
        // Only two kinds of pixel may occur, so blended edges or a trace of the red table would
        // fail here.
        EXPECT_TRUE(c.a == 0 || c == Color32(51, 153, 255, 255));
        opaque += c.a == 255;
    }
    // The loop alone would also accept a picture with nothing in it.
    EXPECT_GT(opaque, 100);
}

TEST_F(CameraTest, WorldToScreenAndScreenToRayMeetAgain) {
    camera->transform().SetPosition({1, 2, -6});
    camera->transform().SetEulerAngles({10, -15, 0});
    const glm::vec3 points[] = {{0, 0, 0}, {0.7f, -0.4f, 2.0f}, {-1.5f, 1.0f, -2.0f}};
    for (const glm::vec3& p : points) {
        const glm::vec3 s = camera->WorldToScreenPoint(p);
        EXPECT_GT(s.z, 0);
        const Ray ray = camera->ScreenPointToRay(s);
        // How far along the ray its nearest point to p lies. This holds only for a direction of
        // length 1.
        const float along = glm::dot(p - ray.origin, ray.direction);
        const glm::vec3 closest = ray.GetPoint(along);
        EXPECT_LT(glm::distance(closest, p), 1e-3f);
        // The screen point's z is the distance along the camera's view.
        EXPECT_NEAR(s.z, glm::dot(p - camera->transform().position(), camera->transform().forward()), 1e-3f);
        EXPECT_LT(glm::distance(camera->ScreenToWorldPoint(s), p), 1e-3f);
    }
}

TEST_F(CameraTest, ScreenPointsOfAViewportRectStartAtItsCorner) {
    camera->rect = {0.5f, 0.25f, 0.5f, 0.5f};
    const glm::vec3 centre = camera->WorldToScreenPoint({0, 0, 0});
    // The rect starts at 0.5 and is 0.5 wide, so its centre is at 0.5 + 0.25 = 0.75 of the width.
    // In height it is 0.25 + 0.25 = 0.5.
    EXPECT_NEAR(centre.x, 0.75f * float(renderer->width()), 0.5f);
    EXPECT_NEAR(centre.y, 0.5f * float(renderer->height()), 0.5f);
    const Ray ray = camera->ScreenPointToRay(centre);
    // The centre of the rect looks straight ahead. If the rect's offset were not taken off again,
    // the ray would lean to one side.
    EXPECT_NEAR(ray.direction.x, 0, 1e-4f);
    EXPECT_NEAR(ray.direction.y, 0, 1e-4f);
}

TEST_F(CameraTest, ScreenOriginIsTheLowerLeftCorner) {
    // Camera at (0, 0, -5) looking along +z: right of the view is +x, up is +y.
    const glm::vec3 centre = camera->WorldToScreenPoint({0, 0, 0});
    EXPECT_NEAR(centre.x, camera->pixelWidth() / 2.0f, 1e-3f);
    EXPECT_NEAR(centre.y, camera->pixelHeight() / 2.0f, 1e-3f);
    const glm::vec3 upRight = camera->WorldToScreenPoint({1, 1, 0});
    EXPECT_GT(upRight.x, centre.x);
    EXPECT_GT(upRight.y, centre.y);
    const Ray ray = camera->ScreenPointToRay(glm::vec2(0, 0));
    EXPECT_LT(ray.direction.x, 0);
    EXPECT_LT(ray.direction.y, 0);
    EXPECT_GT(ray.direction.z, 0);
}

TEST_F(CameraTest, MainCameraIsTheLiveOneTaggedMainCamera) {
    // The fixture's camera is live but has no tag, so it does not count.
    EXPECT_EQ(Camera::main(), nullptr);
    GameObject& m = world.CreateObject("Main Camera");
    m.tag = "MainCamera";
    Camera& main = m.AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), &main);
    m.SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    // The deactivated camera has left the list, and the fixture's is the one that remains.
    EXPECT_EQ(Camera::allCameras().size(), 1u);
}

TEST_F(CameraTest, OneFrameDrawsShowInTheLayersCameras) {
    auto rt = RenderTexture::GetTemporary(32, 32, 24);
    camera->targetTexture = rt;
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = Color::Clear();
    // A mask with bit 3 alone, so the camera sees layer 3 and nothing else.
    camera->cullingMask = 1u << 3;
    auto mat = std::make_shared<Material>("Toy/Unlit");
    auto readCentre = [&] {
        Texture2D t(32, 32);
        RenderTexture::SetActive(rt);
        t.ReadPixels({0, 0, 32, 32}, 0, 0);
        // Cleared again so that the next rendering starts without an active texture left over from
        // reading.
        RenderTexture::SetActive(nullptr);
        return t.GetPixel32(16, 16);
    };
    Graphics::DrawMesh(Cube(), glm::mat4(1.0f), mat, 2);  // a layer the camera does not see
    camera->Render();
    EXPECT_EQ(readCentre().a, 0);
    Graphics::DrawMesh(Cube(), glm::mat4(1.0f), mat, 3);
    camera->Render();
    // No colour was set on the material, and it draws white.
    EXPECT_EQ(readCentre(), Color32(255, 255, 255, 255));
    // Empties the queue by hand, and the next rendering finds nothing left to draw.
    Graphics::ClearQueuedDraws();
    camera->Render();
    EXPECT_EQ(readCentre().a, 0);
    RenderTexture::ReleaseTemporary(rt);
}

TEST_F(CameraTest, DisabledLightsAndRenderersDoNotDraw) {
    GameObject& toy = AddCube(world, "Toy", {0, 0, 0}, Color::White(), 0);
    auto lit = std::make_shared<Material>("Toy/Lit");
    // Takes out the highlight, so that the brightness compared below does not depend on it.
    lit->SetFloat("_SpecularStrength", 0.0f);
    toy.GetComponent<MeshRenderer>()->SetSharedMaterial(lit);
    GameObject& sun = world.CreateObject("Sun");
    Light& light = sun.AddComponent<Light>();
    auto rt = RenderTexture::GetTemporary(32, 32, 24);
    camera->targetTexture = rt;
    // Renders anew on each call, so a change made to the light or the toy between calls shows in
    // the next value.
    auto centre = [&] {
        camera->Render();
        Texture2D t(32, 32);
        RenderTexture::SetActive(rt);
        t.ReadPixels({0, 0, 32, 32}, 0, 0);
        RenderTexture::SetActive(nullptr);
        return t.GetPixel32(16, 16);
    };
    const int litRed = centre().r;
    light.SetEnabled(false);
    const int darkRed = centre().r;
    EXPECT_GT(litRed, darkRed + 100);
    toy.GetComponent<MeshRenderer>()->SetEnabled(false);
    // With a clear to alpha 0, a toy that is not drawn leaves the centre pixel transparent.
    camera->backgroundColor = Color::Clear();
    camera->clearFlags = CameraClearFlags::SolidColor;
    EXPECT_EQ(centre().a, 0);
    RenderTexture::ReleaseTemporary(rt);
}

}  // namespace
}  // namespace tb
