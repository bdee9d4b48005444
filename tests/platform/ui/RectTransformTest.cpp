/*
 * Checks how anchors, pivot, size and anchored position become a rectangle in screen pixels, with
 * y growing upwards from the bottom of the screen. The tests set these fields on objects under a
 * canvas and read the result back through ScreenRect, ScreenCenter or ContainsScreenPoint, often
 * without running a frame. They also cover the ways a rectangle can change from outside: a scaled
 * or turned transform, a new screen size, a world position set directly, and a move to a new
 * parent.
 */
#include "platform/ui/RectTransform.h"

#include <gtest/gtest.h>

#include "UiTestSupport.h"

namespace tb {
namespace {

class RectTransformTest : public test::UiTest {};

// The tolerance of a thousandth of a pixel absorbs float rounding from anchors and scales.
void ExpectRect(const Rect& actual, const Rect& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
    EXPECT_NEAR(actual.width, expected.width, 1e-3f);
    EXPECT_NEAR(actual.height, expected.height, 1e-3f);
}

struct AnchorCase {
    const char* what;
    // The size is the span between the anchors plus sizeDelta, so with equal anchors sizeDelta is
    // the size itself, and with stretched anchors a negative value leaves margins.
    Vec2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
    Rect expected;  // on a 1080 x 1920 screen under a full-screen canvas
};

class RectTransformAnchorTest : public test::UiTest, public ::testing::WithParamInterface<AnchorCase> {};

TEST_P(RectTransformAnchorTest, PlacesTheRectangleOnTheScreen) {
    const AnchorCase c = GetParam();
    GameObject& canvas = MakeCanvas();
    GameObject& o = CreateUiObject(world, "box", &canvas.transform());
    auto* rt = o.GetComponent<RectTransform>();
    rt->anchorMin = c.anchorMin;
    rt->anchorMax = c.anchorMax;
    rt->pivot = c.pivot;
    rt->sizeDelta = c.sizeDelta;
    rt->SetAnchoredPosition(c.anchoredPosition);
    ExpectRect(rt->ScreenRect(), c.expected);
}

// For the top-right case the anchor is (1080, 1920), the offset moves the pivot to (1060, 1890),
// and the pivot is the box's own top-right corner, so the box starts at 1060 - 150 = 910 and 1890
// - 80 = 1810. With full stretch, a sizeDelta of -80 gives 1080 - 80 = 1000 wide, split into 40 on
// each side.
INSTANTIATE_TEST_SUITE_P(
    Anchors, RectTransformAnchorTest,
    ::testing::Values(
        AnchorCase{"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 100}, {0, 0}, {440, 910, 200, 100}},
        AnchorCase{"centred and moved", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 100}, {100, -50},
                   {540, 860, 200, 100}},
        AnchorCase{"top-right corner, pivot on it", {1, 1}, {1, 1}, {1, 1}, {150, 80}, {-20, -30},
                   {910, 1810, 150, 80}},
        AnchorCase{"bottom-left pivot", {0, 0}, {0, 0}, {0, 0}, {50, 60}, {10, 20}, {10, 20, 50, 60}},
        AnchorCase{"stretched with 40 margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-80, -80}, {0, 0},
                   {40, 40, 1000, 1840}},
        AnchorCase{"bar across the top", {0, 1}, {1, 1}, {0.5f, 1}, {0, 200}, {0, 0}, {0, 1720, 1080, 200}}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores in a parameter name, and the
        // names must differ within the suite. The cast is needed because isalnum is undefined for
        // negative char values.
        std::string n = info.param.what;
        for (char& ch : n)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

TEST_F(RectTransformTest, ChildRectanglesFollowTheirParents) {
    GameObject& canvas = MakeCanvas();
    GameObject& panel = MakeBox("panel", canvas, {540, 960}, {400, 200});
    GameObject& child = CreateUiObject(world, "child", &panel.transform());
    auto* rt = child.GetComponent<RectTransform>();
    // The anchors cover the right half of the panel at full height. The panel spans x 340..740 and
    // y 860..1060, so the child gets x 540..740.
    rt->anchorMin = Vec2(0.5f, 0.f);
    rt->anchorMax = Vec2(1.f, 1.f);
    rt->sizeDelta = Vec2(0.f);
    ExpectRect(rt->ScreenRect(), {540, 860, 200, 200});

    // Scaling the panel (a button squash) scales the child about the panel's pivot.
    panel.transform().SetLocalScale(Vec3(1.5f, 0.5f, 1.f));
    // The pivot is at (540, 960). The child's left edge lies on it and stays, its width grows to
    // 200 * 1.5 = 300, and its bottom moves from 100 below the pivot to 50 below, at y 910.
    ExpectRect(rt->ScreenRect(), {540, 910, 300, 100});
    EXPECT_NEAR(panel.GetComponent<RectTransform>()->ScreenCenter().x, 540, 1e-3f);
}

TEST_F(RectTransformTest, AnchoredObjectsKeepTheirPlaceWhenTheScreenChangesSize) {
    GameObject& canvas = MakeCanvas();
    GameObject& corner = CreateUiObject(world, "corner", &canvas.transform());
    auto* rt = corner.GetComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = rt->pivot = Vec2(1.f, 1.f);
    rt->sizeDelta = Vec2(100, 100);
    rt->SetAnchoredPosition({-10, -10});
    Frame();
    ExpectRect(rt->ScreenRect(), {970, 1810, 100, 100});
    // Half-size phone, taller: the canvas is 1080 x 2340 units at 0.5 pixels each.
    Screen::SetSize(540, 1170);
    Frame();
    // In canvas units the right edge is 1080 - 10 = 1070 and the top is 2340 - 10 = 2330, so the
    // box starts at (970, 2230), which is (485, 1115) in pixels.
    ExpectRect(rt->ScreenRect(), {485, 1115, 50, 50});
    EXPECT_EQ(rt->anchoredPosition(), Vec2(-10, -10));
}

TEST_F(RectTransformTest, ATransformMovedByOtherCodeBecomesTheAnchoredPosition) {
    GameObject& canvas = MakeCanvas();
    GameObject& coin = MakeBox("coin", canvas, {100, 100}, {50, 50});
    Frame();
    // A tween moves the world position, which under a canvas is in screen pixels.
    coin.transform().SetPosition(Vec3(300, 400, 0));
    // The new position is read back before any frame runs. The frame after it must keep the moved
    // place and not restore the old anchored position.
    EXPECT_EQ(coin.GetComponent<RectTransform>()->anchoredPosition(), Vec2(300, 400));
    Frame();
    EXPECT_EQ(coin.GetComponent<RectTransform>()->ScreenCenter(), Vec2(300, 400));
    EXPECT_EQ(coin.transform().position(), Vec3(300, 400, 0));
}

TEST_F(RectTransformTest, AnObjectBuiltAtTheRootTakesItsAnchorsWhenPutUnderACanvas) {
    GameObject& canvas = MakeCanvas();
    // A prefab is built at the root and then moved under its parent keeping
    // its local values.
    GameObject& entry = CreateUiObject(world, "entry");
    auto* rt = entry.GetComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = Vec2(0.f, 1.f);
    rt->sizeDelta = Vec2(100, 100);
    rt->SetAnchoredPosition({60, -60});
    entry.transform().SetParent(&canvas.transform(), false);
    // Under the canvas the anchor is the top-left corner (0, 1920), and the offset (60, -60) leads
    // to (60, 1860).
    EXPECT_EQ(rt->ScreenCenter(), Vec2(60, 1860));
}

TEST_F(RectTransformTest, TurnedRectanglesAreHitWhereTheyAreDrawn) {
    GameObject& canvas = MakeCanvas();
    GameObject& bar = MakeBox("bar", canvas, {540, 960}, {400, 40});
    bar.transform().SetLocalEulerAngles(Vec3(0, 0, 90));
    auto* rt = bar.GetComponent<RectTransform>();
    EXPECT_TRUE(rt->ContainsScreenPoint({540, 1100}));
    // This point is inside the bar before the turn (x 340..740), so it tells a real hit test from
    // one that ignores rotation.
    EXPECT_FALSE(rt->ContainsScreenPoint({700, 960}));
    ExpectRect(rt->ScreenRect(), {520, 760, 40, 400});
    // Squashed flat, it covers nothing.
    bar.transform().SetLocalScale(Vec3(0, 1, 1));
    EXPECT_FALSE(rt->ContainsScreenPoint({540, 960}));
}

TEST_F(RectTransformTest, OffsetsAndStretchSetTheEdges) {
    GameObject& canvas = MakeCanvas();
    GameObject& panel = CreateUiObject(world, "panel", &canvas.transform());
    auto* rt = panel.GetComponent<RectTransform>();
    rt->Stretch(20);
    ExpectRect(rt->ScreenRect(), {20, 20, 1040, 1880});
    // The first pair is measured from the lower-left corner and the second from the upper-right
    // one: the right edge is 1080 - 50 = 1030, so the width is 1020, and the top is 1920 - 70 =
    // 1850, so the height is 1820.
    rt->SetOffsets({10, 30}, {-50, -70});
    ExpectRect(rt->ScreenRect(), {10, 30, 1020, 1820});
    EXPECT_EQ(rt->offsetMin(), Vec2(10, 30));
    EXPECT_EQ(rt->offsetMax(), Vec2(-50, -70));
}

}  // namespace
}  // namespace tb
