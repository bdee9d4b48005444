/*
 * Runs whole frames through a world that has a RenderPhase and checks the order of drawing. Meshes
 * are queued with Graphics, cameras are components in the world, and one Tick makes the phase draw
 * and then empty the queue. The results are read from a capture of the shared renderer's screen.
 * The draw queue, the screen size and the renderer outlive a single test, so each test has to
 * leave them as it found them.
 */
#include "platform/render/RenderPhase.h"

#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "platform/core/GameObject.h"
#include "platform/core/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Overlay2D.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Texture2D.h"

namespace tb {
namespace {

// Makes a square of side 2 in the z = 0 plane from two triangles that share the diagonal from
// vertex 0 to 2. It has no texture coordinates; a test that shows a texture adds its own.
std::shared_ptr<Mesh> Square() {
    auto m = std::make_shared<Mesh>("square");
    const glm::vec3 v[] = {{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {1, -1, 0}};
    m->SetVertices(v);
    const int t[] = {0, 1, 2, 0, 2, 3};
    m->SetTriangles(t);
    m->RecalculateBounds();
    return m;
}

TEST(RenderPhaseTest, WithoutARendererOneFrameDrawsStillExpire) {
    World world;
    world.AddSystem(std::make_unique<RenderPhase>(nullptr));
    Graphics::DrawMesh(Square(), glm::mat4(1.0f), std::make_shared<Material>("Toy/Unlit"), 0);
    // The queue is static, so this count also relies on earlier tests having left it empty.
    EXPECT_EQ(Graphics::QueuedDraws().size(), 1u);
    world.Tick(0.1f);
    // Even with nothing to draw to, the tick has to empty the queue. Otherwise draws meant for one
    // frame would pile up and reach later frames.
    EXPECT_TRUE(Graphics::QueuedDraws().empty());
}

class RenderPhaseFrameTest : public test::RenderTest {
protected:
    // The screen size is global, so it goes back to its default for the tests that follow.
    // GoogleTest calls this even when SetUp has skipped the test.
    void TearDown() override { Screen::SetSize(Screen::kDefaultWidth, Screen::kDefaultHeight); }
};

TEST_F(RenderPhaseFrameTest, FrameDrawsCamerasByDepthThenTheOverlay) {
    Screen::SetSize(120, 80);
    World world;
    world.AddSystem(std::make_unique<RenderPhase>(renderer));
    auto back = std::make_shared<Material>("Toy/Unlit");
    back->SetColor(Color::Blue());
    // Two screen cameras: the deeper one draws last, over the first, clearing depth only.
    GameObject& first = world.CreateObject("First");
    first.transform().SetPosition({0, 0, -5});
    Camera& c1 = first.AddComponent<Camera>();
    c1.clearFlags = CameraClearFlags::SolidColor;
    c1.backgroundColor = Color::Green();
    c1.depth = 0;
    GameObject& second = world.CreateObject("Second");
    second.transform().SetPosition({0, 0, -5});
    Camera& c2 = second.AddComponent<Camera>();
    c2.clearFlags = CameraClearFlags::Depth;
    // This camera sees layer 4 only, the layer the square is queued on below. The draw also names
    // the camera, so the first one does not show the square.
    c2.cullingMask = 1u << 4;
    c2.depth = 1;
    Graphics::DrawMesh(Square(), glm::mat4(1.0f), back, 4, &c2);
    // The drawer is registered with a renderer that other tests use as well. It must be removed by
    // its number after the tick, or the red rectangle would appear in their frames.
    const int drawer = renderer->AddOverlayDrawer([](Overlay2D& o) { o.DrawRect({0, 0, 10, 10}, Color::Red()); });

    world.Tick(0.1f);
    renderer->RemoveOverlayDrawer(drawer);
    EXPECT_EQ(renderer->width(), 120);  // headless: the frame follows the screen size
    EXPECT_EQ(renderer->height(), 80);
    auto shot = renderer->CaptureScreen();
    // Each pixel stands for one step of the frame. The centre is the second camera's square, the
    // far corner is the first camera's clear colour, which the depth-only clear left alone, and
    // (3, 3) lies in the 10 x 10 overlay rectangle.
    EXPECT_EQ(shot->GetPixel32(60, 40), Color32(0, 0, 255, 255));
    EXPECT_EQ(shot->GetPixel32(118, 78), Color32(0, 255, 0, 255));
    EXPECT_EQ(shot->GetPixel32(3, 3), Color32(255, 0, 0, 255));
    EXPECT_TRUE(Graphics::QueuedDraws().empty());
}

TEST_F(RenderPhaseFrameTest, TargetTextureCamerasDrawBeforeTheScreen) {
    Screen::SetSize(64, 64);
    World world;
    world.AddSystem(std::make_unique<RenderPhase>(renderer));
    auto rt = std::make_shared<RenderTexture>(32, 32, 24);
    GameObject& mirror = world.CreateObject("Mirror Camera");
    mirror.transform().SetPosition({0, 0, -5});
    Camera& offscreen = mirror.AddComponent<Camera>();
    offscreen.targetTexture = rt;
    offscreen.clearFlags = CameraClearFlags::SolidColor;
    offscreen.backgroundColor = Color::Red();
    offscreen.depth = 5;  // deeper than the screen camera, still first
    GameObject& main = world.CreateObject("Main Camera");
    main.transform().SetPosition({0, 0, -5});
    Camera& screen = main.AddComponent<Camera>();
    // The screen camera shows layer 6 only, which holds the square with the render texture.
    screen.clearFlags = CameraClearFlags::SolidColor;
    screen.cullingMask = 1u << 6;
    // The screen shows the render texture on a square, drawn in this same frame.
    auto show = std::make_shared<Material>("Toy/Unlit");
    show->SetMainTexture(rt);
    auto square = Square();
    const glm::vec2 uv[] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    square->SetUVs(uv);
    Graphics::DrawMesh(square, glm::mat4(1.0f), show, 6);
    // A single tick, so the red must already be in the render texture when the screen camera
    // samples it. There is no later frame that could hide a wrong order.
    world.Tick(0.1f);
    auto shot = renderer->CaptureScreen();
    EXPECT_EQ(shot->GetPixel32(32, 32), Color32(255, 0, 0, 255));
}

}  // namespace
}  // namespace tb
