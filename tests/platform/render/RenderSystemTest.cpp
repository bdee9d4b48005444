/*
 * Draws single views with the render system and compares pixels with values worked out by hand. A
 * test builds draw items from a square and a material, takes a view from FrontView and passes both
 * to DrawView with the lights, if there are any. Views with a target are read back through
 * ReadCentre; views without one go to the frame and are read by CaptureScreen. Draw items hold
 * plain pointers, so the mesh and the material have to live until DrawView returns.
 */
#include "platform/render/RenderSystem.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "RenderTestSupport.h"
#include "platform/core/Log.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Overlay2D.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Texture2D.h"

namespace tb {
namespace {

using test::RenderTest;

// A square of side 2 in the z = 0 plane, facing -z (clockwise from there).
std::shared_ptr<Mesh> Square() {
    // The normals are needed by the lit tests and the bounds by culling, so both are worked out
    // after the vertices and triangles are set.
    auto m = std::make_shared<Mesh>("square");
    const glm::vec3 v[] = {{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {1, -1, 0}};
    m->SetVertices(v);
    const glm::vec2 uv[] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    m->SetUVs(uv);
    const int tris[] = {0, 1, 2, 0, 2, 3};
    m->SetTriangles(tris);
    m->RecalculateNormals();
    m->RecalculateBounds();
    return m;
}

// A camera at (0, 0, -5) looking along +z at the square.
RenderView FrontView(std::shared_ptr<RenderTexture> target, Color clear) {
    RenderView view;
    view.position = {0, 0, -5};
    // glm's quaternion constructor takes w first, so this is the identity and the camera is not
    // turned.
    view.view = ViewMatrix(view.position, glm::quat(1, 0, 0, 0));
    // At 5 units the view reaches 5 * tan(30 degrees), about 2.89, to each side, and the square
    // reaches 1. In a 64 pixel target it covers roughly pixels 21 to 43, so the middle shows the
    // square and the corners show the clear colour.
    view.projection = PerspectiveProjection(60, 1, 0.3f, 100);
    // A null target draws to the renderer's own frame.
    view.target = std::move(target);
    view.clearColor = clear;
    return view;
}

// Returns the pixel at (x, y), wherever that is. The whole target is copied into a texture first,
// and the render texture that was active before is put back afterwards, so a call leaves no trace
// in that shared state.
Color32 ReadCentre(const std::shared_ptr<RenderTexture>& rt, int x, int y) {
    Texture2D tex(rt->width(), rt->height(), TextureFormat::ARGB32);
    auto previous = RenderTexture::active();
    RenderTexture::SetActive(rt);
    tex.ReadPixels({0, 0, rt->width(), rt->height()}, 0, 0);
    RenderTexture::SetActive(previous);
    return tex.GetPixel32(x, y);
}

TEST_F(RenderTest, UnlitSquareShowsItsColourOverATransparentClear) {
    auto rt = RenderTexture::GetTemporary(64, 64, 24);
    Material mat("Toy/Unlit");
    mat.SetColor(Color(1, 0.5f, 0, 1));
    auto square = Square();
    DrawItem item{square.get(), 0, glm::mat4(1.0f), &mat};
    renderer->DrawView(FrontView(rt, Color::Clear()), std::span(&item, 1), {});

    // Half green is 127.5 of 255, which rounds to 128. The corner keeps the clear colour, alpha
    // included.
    EXPECT_EQ(ReadCentre(rt, 32, 32), Color32(255, 128, 0, 255));
    EXPECT_EQ(ReadCentre(rt, 1, 1), Color32(0, 0, 0, 0));
    RenderTexture::ReleaseTemporary(rt);
}

TEST_F(RenderTest, BackFacesAreCulledAndMirroringKeepsFrontFaces) {
    auto rt = RenderTexture::GetTemporary(32, 32, 24);
    Material mat("Toy/Unlit");
    auto square = Square();
    // Turned half round about y, the square shows its back to the camera.
    DrawItem turned{square.get(), 0, glm::rotate(glm::mat4(1.0f), glm::radians(180.0f), glm::vec3(0, 1, 0)), &mat};
    renderer->DrawView(FrontView(rt, Color::Clear()), std::span(&turned, 1), {});
    EXPECT_EQ(ReadCentre(rt, 16, 16).a, 0);

    // Mirrored in x, its front still faces the camera.
    DrawItem mirrored{square.get(), 0, glm::scale(glm::mat4(1.0f), glm::vec3(-1, 1, 1)), &mat};
    renderer->DrawView(FrontView(rt, Color::Clear()), std::span(&mirrored, 1), {});
    EXPECT_EQ(ReadCentre(rt, 16, 16), Color32(255, 255, 255, 255));
    RenderTexture::ReleaseTemporary(rt);
}

TEST_F(RenderTest, LitSquareIsBrightFacingTheLightAndDarkAway) {
    auto rt = RenderTexture::GetTemporary(32, 32, 24);
    Material mat("Toy/Lit");
    mat.SetColor(Color(0.8f, 0.8f, 0.8f, 1));
    // The camera looks along the light's own direction, so a highlight would fall on the very
    // pixel that is read and spoil the sum below.
    mat.SetFloat("_SpecularStrength", 0.0f);
    auto square = Square();
    DrawItem item{square.get(), 0, glm::mat4(1.0f), &mat};
    RenderView view = FrontView(rt, Color::Clear());
    view.ambient = Color(0.1f, 0.1f, 0.1f, 1);

    LightData towardsFace;  // travels along +z: hits the -z face head on
    towardsFace.direction = {0, 0, 1};
    renderer->DrawView(view, std::span(&item, 1), std::span(&towardsFace, 1));
    const Color32 lit = ReadCentre(rt, 16, 16);

    LightData behind;
    // This light travels towards the camera and strikes the back of the square, which leaves only
    // the ambient part on the side in view.
    behind.direction = {0, 0, -1};
    renderer->DrawView(view, std::span(&item, 1), std::span(&behind, 1));
    const Color32 unlit = ReadCentre(rt, 16, 16);

    // Lit: 1.1 * 0.8 * 255 is about 224. Unlit: 0.1 * 0.8 * 255 is about 20.
    EXPECT_NEAR(lit.r, (0.1 + 1.0) * 0.8 * 255, 2);  // ambient 0.1 + diffuse 1, times albedo
    EXPECT_NEAR(unlit.r, 0.1 * 0.8 * 255, 2);
    EXPECT_EQ(lit.a, 255);
    RenderTexture::ReleaseTemporary(rt);
}

TEST_F(RenderTest, PointLightFadesOutAtItsRange) {
    auto rt = RenderTexture::GetTemporary(32, 32, 24);
    Material mat("Toy/Lit");
    mat.SetFloat("_SpecularStrength", 0.0f);
    auto square = Square();
    DrawItem item{square.get(), 0, glm::mat4(1.0f), &mat};
    RenderView view = FrontView(rt, Color::Clear());
    // With no ambient light, whatever brightness is read comes from the point light, so out of
    // range must give exactly 0.
    view.ambient = Color(0, 0, 0, 1);
    LightData point;
    point.type = LightType::Point;
    point.position = {0, 0, -1};
    point.range = 4;
    renderer->DrawView(view, std::span(&item, 1), std::span(&point, 1));
    const int near = ReadCentre(rt, 16, 16).r;
    point.range = 0.9f;  // the square is 1 unit away: out of reach
    renderer->DrawView(view, std::span(&item, 1), std::span(&point, 1));
    const int out = ReadCentre(rt, 16, 16).r;
    EXPECT_GT(near, 200);
    EXPECT_EQ(out, 0);
    RenderTexture::ReleaseTemporary(rt);
}

TEST_F(RenderTest, TransparentSquaresBlendBackToFront) {
    auto rt = RenderTexture::GetTemporary(32, 32, 24);
    Material red("Toy/UnlitTransparent"), blue("Toy/UnlitTransparent");
    red.SetColor(Color(1, 0, 0, 0.5f));
    blue.SetColor(Color(0, 0, 1, 0.5f));
    auto square = Square();
    // Blue is nearer the camera: whatever the order given, it is drawn last.
    DrawItem items[] = {{square.get(), 0, glm::translate(glm::mat4(1.0f), {0, 0, -1}), &blue},
                        {square.get(), 0, glm::mat4(1.0f), &red}};
    renderer->DrawView(FrontView(rt, Color::Black()), items, {});
    const Color32 c = ReadCentre(rt, 16, 16);
    // Red over black gives 127.5, then blue at half alpha halves that to about 64 and adds 127.5
    // of its own. In the wrong order the two values would be swapped, so the numbers prove the
    // sorting.
    EXPECT_NEAR(c.r, 64, 2);
    EXPECT_NEAR(c.b, 128, 2);
    RenderTexture::ReleaseTemporary(rt);
}

TEST_F(RenderTest, ItemsOutsideTheViewAreCulled) {
    Material mat("Toy/Unlit");
    auto square = Square();
    DrawItem items[] = {{square.get(), 0, glm::mat4(1.0f), &mat},
                        {square.get(), 0, glm::translate(glm::mat4(1.0f), {50, 0, 0}), &mat}};
    // The renderer is shared by the tests, so a new frame is begun before the counts are taken.
    // They must cover this one view alone.
    renderer->BeginFrame();
    renderer->DrawView(FrontView(nullptr, Color::Clear()), items, {});
    // The view reaches less than 3 units to the side at this distance, so the square moved to x =
    // 50 is far outside and must not cost a draw call.
    EXPECT_EQ(renderer->stats().drawCalls, 1);
    EXPECT_EQ(renderer->stats().culled, 1);
}

TEST_F(RenderTest, CaptureScreenHoldsTheViewAndTheOverlay) {
    Material mat("Toy/Unlit");
    mat.SetColor(Color::Green());
    auto square = Square();
    DrawItem item{square.get(), 0, glm::mat4(1.0f), &mat};
    renderer->BeginFrame();
    renderer->DrawView(FrontView(nullptr, Color::Blue()), std::span(&item, 1), {});
    // This only queues the rectangle. DrawOverlay puts it on the frame, so it has to come after
    // the view and before the capture.
    renderer->overlay().DrawRect({0, 0, 20, 10}, Color::Red());
    renderer->DrawOverlay();
    auto shot = renderer->CaptureScreen();
    renderer->EndFrame();
    ASSERT_EQ(shot->width(), 256);
    // Centre, lower left and upper left show the square, the overlay and the view's clear colour
    // in turn. The point (5, 250) also shows that the overlay rectangle sits at the low end of y.
    EXPECT_EQ(shot->GetPixel32(128, 128), Color32(0, 255, 0, 255));
    EXPECT_EQ(shot->GetPixel32(5, 5), Color32(255, 0, 0, 255));
    EXPECT_EQ(shot->GetPixel32(5, 250), Color32(0, 0, 255, 255));
}

TEST_F(RenderTest, OverlayClipKeepsQuadsInsideTheirRectangle) {
    renderer->BeginFrame();
    OverlayQuad q = OverlayQuad::FromRect({0, 0, 100, 100}, Color::White());
    // The clip spans 10 to 30 on both axes. All three pixels read below lie inside the quad, so
    // only the clip can keep (5, 5) and (35, 15) black.
    q.clip = Rect{10, 10, 20, 20};
    renderer->overlay().DrawQuad(q);
    renderer->DrawOverlay();
    auto shot = renderer->CaptureScreen();
    EXPECT_EQ(shot->GetPixel32(15, 15), Color32(255, 255, 255, 255));
    EXPECT_EQ(shot->GetPixel32(5, 5), Color32(0, 0, 0, 255));
    EXPECT_EQ(shot->GetPixel32(35, 15), Color32(0, 0, 0, 255));
}

}  // namespace
}  // namespace tb
