/*
 * Checks what Overlay2D queues as vertices and batches, how text is laid out, and finally the
 * pixels a renderer makes of queued text. Some tests hand a quad or a text box to an overlay of
 * their own and read the result straight back, with no renderer involved. The last test takes the
 * shared renderer from its fixture, queues text on that renderer's overlay, draws it and counts
 * bright pixels in a capture. Tests that need the default font skip when there is none.
 */
#include "platform/render/Overlay2D.h"

#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "platform/render/Font.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture2D.h"

namespace tb {
namespace {

// One row of the fill table. The amount has to lie between 0 and 1 here, because the expected area
// is 10000 times the amount.
struct FillCase {
    FillMethod method;
    int origin;
    float amount;
    bool clockwise;
    glm::vec2 inside;   // a point of the 100 x 100 rect that must be covered
    glm::vec2 outside;  // and one that must not
};

// Reads the queued vertices as separate triangles, three at a time, and tells whether p lies in
// one of them. A point is inside when the cross products against the three edges do not differ in
// sign, so either winding works and a point on an edge counts as covered. Probe points should
// therefore keep clear of the fill's borders.
bool Covered(const Overlay2D& o, glm::vec2 p) {
    auto v = o.vertices();
    for (size_t i = 0; i + 2 < v.size(); i += 3) {
        const glm::vec2 a = v[i].position, b = v[i + 1].position, c = v[i + 2].position;
        auto side = [](glm::vec2 p0, glm::vec2 p1, glm::vec2 q) {
            return (p1.x - p0.x) * (q.y - p0.y) - (p1.y - p0.y) * (q.x - p0.x);
        };
        const float d1 = side(a, b, p), d2 = side(b, c, p), d3 = side(c, a, p);
        const bool neg = d1 < 0 || d2 < 0 || d3 < 0, pos = d1 > 0 || d2 > 0 || d3 > 0;
        if (!(neg && pos)) return true;
    }
    return false;
}

class OverlayFillTest : public ::testing::TestWithParam<FillCase> {};

// A fill amount of a covers a times the rectangle, on the side its origin says.
TEST_P(OverlayFillTest, CoversItsShareOfTheRectangleFromItsOrigin) {
    const FillCase c = GetParam();
    Overlay2D o;
    OverlayQuad q = OverlayQuad::FromRect({0, 0, 100, 100}, Color::White());
    q.fill = OverlayFill{c.method, c.origin, c.amount, c.clockwise};
    o.DrawQuad(q);
    // Area and probes work together: the area fixes how much is filled, the two points fix where.
    // The area check also holds for the radial rows because their sweeps cut the square evenly. A
    // sweep of 36 degrees from the middle of an edge would cover about 908 of the square, not
    // 1000.
    EXPECT_NEAR(o.QueuedArea(), 10000.0f * c.amount, 1.0f);
    EXPECT_TRUE(Covered(o, c.inside));
    EXPECT_FALSE(Covered(o, c.outside));
}

// An origin means a different place for each method. Horizontal origin 1 with 0.25 fills x from 75
// to 100, so (90, 50) is covered and (60, 50) is not. Radial360 origin 1 with 0.75 starts at the
// right edge and turns clockwise through the bottom, left and top, which leaves the upper right
// quarter empty.
INSTANTIATE_TEST_SUITE_P(
    Fills, OverlayFillTest,
    ::testing::Values(FillCase{FillMethod::Horizontal, 0, 0.5f, true, {25, 50}, {75, 50}},
                      FillCase{FillMethod::Horizontal, 1, 0.25f, true, {90, 50}, {60, 50}},
                      FillCase{FillMethod::Vertical, 0, 0.5f, true, {50, 25}, {50, 75}},
                      FillCase{FillMethod::Vertical, 1, 0.5f, true, {50, 75}, {50, 25}},
                      // From the bottom, clockwise: the lower-left quarter first.
                      FillCase{FillMethod::Radial360, 0, 0.25f, true, {25, 25}, {75, 25}},
                      FillCase{FillMethod::Radial360, 0, 0.25f, false, {75, 25}, {25, 25}},
                      FillCase{FillMethod::Radial360, 2, 0.5f, true, {75, 50}, {25, 50}},
                      FillCase{FillMethod::Radial360, 1, 0.75f, true, {25, 75}, {75, 90}},
                      FillCase{FillMethod::Radial360, 0, 1.0f, true, {99, 99}, {-1, -1}},
                      FillCase{FillMethod::Radial180, 0, 0.5f, true, {25, 25}, {75, 25}},
                      FillCase{FillMethod::Radial90, 0, 0.5f, true, {20, 80}, {80, 20}},
                      FillCase{FillMethod::Radial90, 2, 0.5f, false, {20, 80}, {80, 20}}));

TEST(Overlay2DTest, EmptyFillDrawsNothing) {
    Overlay2D o;
    OverlayQuad q = OverlayQuad::FromRect({0, 0, 100, 100});
    q.fill = OverlayFill{FillMethod::Radial360, 0, 0.0f, true};
    o.DrawQuad(q);
    // A negative amount must count as empty too, not grow a rectangle the other way.
    q.fill = OverlayFill{FillMethod::Horizontal, 0, -3.0f, true};
    o.DrawQuad(q);
    EXPECT_TRUE(o.vertices().empty());
}

TEST(Overlay2DTest, QuadsOfTheSameTextureAndClipShareABatch) {
    Overlay2D o;
    auto tex = std::make_shared<Texture2D>(4, 4);
    // Colour does not split a batch: the red and the blue quad share a texture, so they take two
    // triangles each, 12 vertices in one batch. Dropping the texture starts the second batch and
    // adding a clip the third.
    o.DrawRect({0, 0, 10, 10}, Color::Red(), tex);
    o.DrawRect({20, 0, 10, 10}, Color::Blue(), tex);
    o.DrawRect({40, 0, 10, 10}, Color::Blue());
    OverlayQuad clipped = OverlayQuad::FromRect({0, 0, 5, 5});
    clipped.clip = Rect{0, 0, 2, 2};
    o.DrawQuad(clipped);
    ASSERT_EQ(o.batches().size(), 3u);
    EXPECT_EQ(o.batches()[0].vertexCount, 12u);
    EXPECT_EQ(o.batches()[0].texture, tex);
    EXPECT_TRUE(o.batches()[2].clip.has_value());
    o.Clear();
    EXPECT_TRUE(o.vertices().empty());
}

TEST(Overlay2DTest, TransformedQuadTurnsWithItsTransform) {
    // Turned a quarter about the origin: the local x axis points up the screen.
    const glm::mat3 turn(glm::vec3(0, 1, 0), glm::vec3(-1, 0, 0), glm::vec3(100, 100, 1));
    // glm matrices are given by columns: x axis (0, 1), y axis (-1, 0), offset (100, 100). Local
    // (10, 0) thus lands on (100, 110) and local (0, 20) on (80, 100).
    OverlayQuad q = OverlayQuad::FromTransform(turn, {0, 0, 10, 20});
    EXPECT_NEAR(q.corners[3].x, 100, 1e-4);  // local lower-right (10, 0)
    EXPECT_NEAR(q.corners[3].y, 110, 1e-4);
    EXPECT_NEAR(q.corners[1].x, 80, 1e-4);   // local upper-left (0, 20)
}

TEST(Overlay2DTest, SpriteQuadShowsTheSpritesPartOfTheTexture) {
    auto tex = std::make_shared<Texture2D>(200, 100);
    auto sprite = Sprite::Create(tex, {50, 0, 100, 50}, {0, 0}, 100);
    ASSERT_TRUE(sprite);
    // The pixel rectangle is divided by the texture size: 50/200, 0/100, 100/200, 50/100. The
    // extra parentheses keep the commas of the braces from splitting the macro's arguments.
    EXPECT_EQ(sprite->uvRect(), (Rect{0.25f, 0, 0.5f, 0.5f}));
    EXPECT_EQ(sprite->pivot(), glm::vec2(0, 0));
    OverlayQuad q = OverlayQuad::FromRect({0, 0, 10, 10});
    q.SetSprite(*sprite);
    EXPECT_EQ(q.texture, tex);
    EXPECT_EQ(q.uv, sprite->uvRect());
}

TEST(FontTest, TextIsLaidOutInLinesThatWrapAtSpaces) {
    auto font = Font::Default();
    if (!font) GTEST_SKIP() << "DejaVu Sans is not installed";
    const Font::Layout one = font->LayoutText("Coins 120", 32);
    ASSERT_EQ(one.lines.size(), 1u);
    EXPECT_GT(one.size.x, 80);
    EXPECT_EQ(one.glyphs.size(), 8u);  // the space has no glyph
    // The limit is 0.7 of the width just measured, so the text cannot fit on one line whatever the
    // font's metrics are.
    const Font::Layout wrapped = font->LayoutText("Coins 120", 32, one.size.x * 0.7f);
    EXPECT_EQ(wrapped.lines.size(), 2u);
    EXPECT_LT(wrapped.size.x, one.size.x * 0.7f);
    // No width is given here, so the line breaks come from the newlines alone.
    EXPECT_EQ(font->LayoutText("a\nb\nc", 20).lines.size(), 3u);
}

TEST(FontTest, AlignedTextSitsInsideItsBox) {
    auto font = Font::Default();
    if (!font) GTEST_SKIP() << "DejaVu Sans is not installed";
    Overlay2D o;
    OverlayText t;
    t.text = "Play";
    t.size = 40;
    t.rect = {100, 100, 400, 200};
    t.alignment = TextAnchor::MiddleCenter;
    o.DrawText(t);
    ASSERT_FALSE(o.vertices().empty());
    // The bounds start inverted so that the first vertex replaces both. The assertion above makes
    // sure there is one.
    glm::vec2 lo(1e9f), hi(-1e9f);
    for (const auto& v : o.vertices()) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
    }
    // The box spans x 100 to 500 and y 100 to 300, which puts its middle at (300, 200). The
    // vertical tolerance is wider because the glyphs do not reach equally far above and below the
    // middle of their line.
    EXPECT_NEAR((lo.x + hi.x) * 0.5f, 300, 6);
    EXPECT_NEAR((lo.y + hi.y) * 0.5f, 200, 12);
    EXPECT_GT(lo.x, 100);
    EXPECT_LT(hi.x, 500);
}

using test::RenderTest;

TEST_F(RenderTest, TextIsDrawnInItsColour) {
    if (!Font::Default()) GTEST_SKIP() << "DejaVu Sans is not installed";
    renderer->BeginFrame();
    OverlayText t;
    t.text = "MMMM";
    t.size = 48;
    t.color = Color::White();
    t.rect = {0, 0, 256, 256};
    t.alignment = TextAnchor::MiddleCenter;
    renderer->overlay().DrawText(t);
    renderer->DrawOverlay();
    auto shot = renderer->CaptureScreen();
    int white = 0;
    // Red alone is enough to tell white text from the black frame.
    for (const Color32& c : shot->GetPixels32()) white += c.r > 200 ? 1 : 0;
    EXPECT_GT(white, 500);
}

}  // namespace
}  // namespace tb
