/*
 * Checks what images queue for drawing: the filled share of a bar, the sprite with its shape and
 * texture coordinates, the tint, and the order of overlapping objects. Most tests build a canvas
 * with MakeCanvas and MakeImage, let the event system draw into an Overlay2D, and inspect the
 * queued area, points, vertices or batches without any GL context. The last test sends the same
 * kind of bar through a headless renderer and counts the lit pixels, and is skipped where no such
 * renderer can be made.
 */
#include "platform/ui/Image.h"

#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "platform/core/Log.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture2D.h"

namespace tb {
namespace {

class ImageTest : public test::UiTest {};

struct FillCase {
    FillMethod method;
    int origin;
    float amount;
    Vec2 inside;   // points of the 400 x 200 bar at (100, 100)..(500, 300) that must be covered
    Vec2 outside;  // and must not
};

class ImageFillTest : public test::UiTest, public ::testing::WithParamInterface<FillCase> {};

// What the overlay is asked to draw is the filled share of the bar, on the side of its origin.
TEST_P(ImageFillTest, CoversItsShareOfItsRectangle) {
    const FillCase c = GetParam();
    GameObject& canvas = MakeCanvas();
    Image& bar = MakeImage("bar", canvas, {300, 200}, {400, 200});
    bar.type = ImageType::Filled;
    bar.fillMethod = c.method;
    bar.fillOrigin = c.origin;
    bar.SetFillAmount(c.amount);
    Overlay2D overlay;
    events->Draw(overlay);
    // The area shows how much is drawn but not which part, so the two points check that the fill
    // starts from the right side.
    EXPECT_NEAR(overlay.QueuedArea(), 400.f * 200.f * c.amount, 1.f);
    EXPECT_TRUE(test::Covered(overlay, c.inside));
    EXPECT_FALSE(test::Covered(overlay, c.outside));
}

// The bar spans x 100..500 and y 100..300, and the points sit close to the edge of the fill where
// that edge is straight. Half from origin 0 ends at x 300, so 290 is covered and 310 is not;
// origin 1 swaps the two. A quarter ends at x 200, and half of a vertical fill ends at y 200. The
// half radial fill from origin 0 covers the left side. A full radial fill must reach the corner at
// (110, 110), so its outside point lies beyond the bar itself.
INSTANTIATE_TEST_SUITE_P(Fills, ImageFillTest,
                         ::testing::Values(FillCase{FillMethod::Horizontal, 0, 0.5f, {290, 200}, {310, 200}},
                                           FillCase{FillMethod::Horizontal, 1, 0.5f, {310, 200}, {290, 200}},
                                           FillCase{FillMethod::Horizontal, 0, 0.25f, {195, 120}, {205, 120}},
                                           FillCase{FillMethod::Vertical, 0, 0.5f, {450, 190}, {450, 210}},
                                           FillCase{FillMethod::Radial360, 0, 0.5f, {200, 200}, {400, 200}},
                                           FillCase{FillMethod::Radial360, 2, 1.0f, {110, 110}, {90, 200}}));

TEST_F(ImageTest, AFilledImageAtHalfCoversHalfItsRectangle) {
    GameObject& canvas = MakeCanvas();
    Image& bar = MakeImage("bar", canvas, {540, 960}, {800, 60});
    bar.type = ImageType::Filled;
    bar.fillMethod = FillMethod::Horizontal;
    bar.SetFillAmount(0.5f);
    Overlay2D overlay;
    events->Draw(overlay);
    // The bar spans x 140..940: the left half is drawn, up to x 540.
    EXPECT_NEAR(overlay.QueuedArea(), 800.f * 60.f * 0.5f, 1.f);
    for (float x : {141.f, 300.f, 539.f}) EXPECT_TRUE(test::Covered(overlay, {x, 960})) << x;
    for (float x : {541.f, 700.f, 939.f}) EXPECT_FALSE(test::Covered(overlay, {x, 960})) << x;
}

TEST_F(ImageTest, FillAmountStaysWithinZeroAndOne) {
    GameObject& canvas = MakeCanvas();
    Image& bar = MakeImage("bar", canvas, {540, 960}, {100, 100});
    bar.type = ImageType::Filled;
    bar.SetFillAmount(1.7f);
    EXPECT_EQ(bar.fillAmount(), 1.f);
    bar.SetFillAmount(-2.f);
    EXPECT_EQ(bar.fillAmount(), 0.f);
    Overlay2D overlay;
    events->Draw(overlay);
    // A fill of 0 queues no vertices at all, not a quad of zero width.
    EXPECT_TRUE(overlay.vertices().empty());
    // A simple image ignores the fill amount.
    bar.type = ImageType::Simple;
    // The first draw left the overlay empty, so the area measured next comes from this draw alone.
    // The fill amount is still 0 here, yet the whole 100 x 100 is drawn.
    events->Draw(overlay);
    EXPECT_NEAR(overlay.QueuedArea(), 100.f * 100.f, 1e-2f);
}

TEST_F(ImageTest, ImagesShowTheirSpriteAndKeepItsShapeWhenAsked) {
    auto texture = std::make_shared<Texture2D>(64, 32);
    // The sprite takes 32 x 16 texels of a 64 x 32 texture, half of it each way, which is why the
    // largest u and v below are both 0.5.
    auto sprite = Sprite::Create(texture, {0, 0, 32, 16});
    GameObject& canvas = MakeCanvas();
    Image& picture = MakeImage("picture", canvas, {500, 500}, {200, 200});
    picture.sprite = sprite;
    picture.color = Color(1, 0, 0, 1);
    picture.preserveAspect = true;
    Overlay2D overlay;
    events->Draw(overlay);
    ASSERT_EQ(overlay.batches().size(), 1u);
    EXPECT_EQ(overlay.batches()[0].texture, texture);
    // A 2:1 sprite in a square: 200 x 100, centred on the pivot.
    EXPECT_NEAR(overlay.QueuedArea(), 200.f * 100.f, 1e-2f);
    // The picture is 100 high around y 500, so it ends at y 550: 545 is on it, and 555 is in the
    // part of the square left bare.
    EXPECT_TRUE(test::Covered(overlay, {500, 545}));
    EXPECT_FALSE(test::Covered(overlay, {500, 555}));
    float maxU = 0, maxV = 0;
    for (const auto& v : overlay.vertices()) {
        maxU = std::max(maxU, v.uv.x);
        maxV = std::max(maxV, v.uv.y);
        EXPECT_EQ(v.color, Color32(255, 0, 0, 255));
    }
    EXPECT_FLOAT_EQ(maxU, 0.5f);
    EXPECT_FLOAT_EQ(maxV, 0.5f);
}

TEST_F(ImageTest, LaterSiblingsAndHigherCanvasesDrawOnTop) {
    // The front canvas is made first on purpose: its higher order number, not the order of
    // creation, must put it on top.
    GameObject& front = MakeCanvas("front", 1);
    GameObject& back = MakeCanvas("back", 0);
    Image& over = MakeImage("over", front, {100, 100}, {10, 10});
    Image& first = MakeImage("first", back, {100, 100}, {10, 10});
    Image& second = MakeImage("second", back, {100, 100}, {10, 10});
    // A child is drawn after its parent but before the parent's next sibling, so blue is expected
    // between green and yellow.
    Image& child = MakeImage("child", first.gameObject(), {5, 5}, {10, 10});
    over.color = Color(1, 0, 0, 1);
    first.color = Color(0, 1, 0, 1);
    child.color = Color(0, 0, 1, 1);
    second.color = Color(1, 1, 0, 1);
    // Hidden objects and switched-off images draw nothing.
    MakeImage("hidden", back, {100, 100}, {10, 10}).gameObject().SetActive(false);
    MakeImage("off", back, {100, 100}, {10, 10}).SetEnabled(false);
    Overlay2D overlay;
    events->Draw(overlay);
    std::vector<Color32> order;
    // Each plain image is one quad of six vertices in a single colour, so every sixth vertex gives
    // one entry per image. A hidden or switched-off image that was drawn would show up as an extra
    // entry.
    for (size_t i = 0; i < overlay.vertices().size(); i += 6) order.push_back(overlay.vertices()[i].color);
    EXPECT_EQ(order, (std::vector<Color32>{{0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 0, 255}, {255, 0, 0, 255}}));
}

// Drawn by the headless renderer, a half-filled bar lights half its pixels.
TEST_F(ImageTest, AHalfFilledBarLightsHalfItsPixelsOnTheScreen) {
    // The echo is off only while the renderer is created, and comes back on before the test can
    // skip.
    Log::SetEchoToStderr(false);
    RenderSystemOptions options;
    options.headless = true;
    options.width = 1080;
    options.height = 1920;
    std::unique_ptr<RenderSystem> renderer = RenderSystem::Create(options);
    Log::SetEchoToStderr(true);
    GlContext::KeepDriverLoaded();
    if (!renderer) GTEST_SKIP() << "no headless GL context on this machine";
    {
        EventSystem& ui = *events;
        ui.AttachRenderer(*renderer);
        GameObject& canvas = MakeCanvas();
        Image& bar = MakeImage("bar", canvas, {540, 960}, {400, 100});
        bar.type = ImageType::Filled;
        bar.fillMethod = FillMethod::Horizontal;
        bar.SetFillAmount(0.5f);
        bar.color = Color(1, 1, 1, 1);
        // The capture comes last, after the frame is begun and the overlay drawn, so that it holds
        // the bar.
        renderer->BeginFrame();
        renderer->DrawOverlay();
        std::shared_ptr<Texture2D> shot = renderer->CaptureScreen();
        ASSERT_TRUE(shot);
        int lit = 0;
        // The whole bar would cover x 340..740 and y 910..1010. The scan reaches 40 pixels past it
        // at the sides and 10 above and below, so stray lit pixels there would spoil the count.
        for (int y = 900; y < 1020; ++y)
            for (int x = 300; x < 780; ++x)
                if (shot->GetPixel32(x, y).r > 128) ++lit;
        EXPECT_EQ(lit, 200 * 100);
        // x 440 is in the middle of the lit half (340..540), and x 640 in the middle of the dark
        // half (540..740).
        EXPECT_GT(shot->GetPixel32(440, 960).r, 128);
        EXPECT_LT(shot->GetPixel32(640, 960).r, 128);
    }
    // Here the renderer goes before the event system, which must then leave
    // it alone when it goes itself.
    renderer.reset();
}

}  // namespace
}  // namespace tb
