/*
 * Checks how a canvas scales its reference layout to the screen, and which canvases of a world are
 * listed as roots and in what order. Scaling is a table of cases run through one parameterized
 * test. The root tests switch canvases or objects off and on and read the list afresh after each
 * change.
 */
#include "platform/ui/Canvas.h"

#include <gtest/gtest.h>

#include "UiTestSupport.h"

namespace tb {
namespace {

class CanvasTest : public test::UiTest {};

struct ScaleCase {
    int width, height;
    CanvasScreenMatch mode;
    float match;
    float expectedScale;
};

class CanvasScaleTest : public test::UiTest, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(CanvasScaleTest, ScalesTheReferenceLayoutToTheScreen) {
    const ScaleCase c = GetParam();
    Screen::SetSize(c.width, c.height);
    GameObject& o = MakeCanvas();
    Canvas* canvas = o.GetComponent<Canvas>();
    canvas->screenMatchMode = c.mode;
    canvas->matchWidthOrHeight = c.match;
    EXPECT_NEAR(canvas->scaleFactor(), c.expectedScale, 1e-4f);
    // The canvas covers the whole screen, in canvas units.
    EXPECT_NEAR(canvas->size().x * c.expectedScale, float(c.width), 1e-2f);
    // Size is in canvas units: a 1080 pixel height at scale 0.5625 is 1920 units.
    EXPECT_NEAR(canvas->size().y * c.expectedScale, float(c.height), 1e-2f);
    const Rect screen = o.GetComponent<RectTransform>()->ScreenRect();
    EXPECT_NEAR(screen.width, float(c.width), 1e-2f);
    EXPECT_NEAR(screen.height, float(c.height), 1e-2f);
}

// The values follow from a 1080 by 1920 reference. Expand takes the smaller ratio: 1920 by 1080
// gives 1.778 and 0.5625, so 0.5625. Shrink takes the larger: 2340 / 1920 = 1.21875. A match of 1
// follows the height alone. A match of 0.5 on ratios 2 and 0.5 gives sqrt(2 * 0.5) = 1, where a
// plain average would give 1.25.
INSTANTIATE_TEST_SUITE_P(
    Screens, CanvasScaleTest,
    ::testing::Values(ScaleCase{1080, 1920, CanvasScreenMatch::Expand, 0, 1.f},
                      // Taller phones match the width: the extra height is spare room.
                      ScaleCase{1080, 2340, CanvasScreenMatch::Expand, 0, 1.f},
                      ScaleCase{540, 1170, CanvasScreenMatch::Expand, 0, 0.5f},
                      // A landscape window matches the height, so the layout still fits.
                      ScaleCase{1920, 1080, CanvasScreenMatch::Expand, 0, 0.5625f},
                      ScaleCase{1080, 2340, CanvasScreenMatch::Shrink, 0, 1.21875f},
                      ScaleCase{1080, 2340, CanvasScreenMatch::MatchWidthOrHeight, 1, 1.21875f},
                      ScaleCase{2160, 960, CanvasScreenMatch::MatchWidthOrHeight, 0.5f, 1.f}));

TEST_F(CanvasTest, OnlyTheOutermostCanvasThatIsOnIsARoot) {
    GameObject& outer = MakeCanvas("outer");
    GameObject& inner = CreateUiObject(world, "inner", &outer.transform());
    inner.AddComponent<Canvas>();
    auto roots = Canvas::ActiveRootCanvases(world);
    ASSERT_EQ(roots.size(), 1u);
    EXPECT_EQ(&roots[0]->gameObject(), &outer);
    // Just the component goes off. The outer object stays active, so the inner canvas remains on
    // and becomes the root.
    outer.GetComponent<Canvas>()->SetEnabled(false);
    roots = Canvas::ActiveRootCanvases(world);
    ASSERT_EQ(roots.size(), 1u);
    EXPECT_EQ(&roots[0]->gameObject(), &inner);
    // Switching off the object takes its children along, so the inner canvas is gone from the list
    // too.
    outer.SetActive(false);
    EXPECT_TRUE(Canvas::ActiveRootCanvases(world).empty());
}

TEST_F(CanvasTest, CanvasesComeInSortingOrderThenInTheOrderTheyCameOn) {
    // Made first but with the highest order, so a list in plain creation order would fail here.
    GameObject& top = MakeCanvas("top", 5);
    GameObject& a = MakeCanvas("a", 0);
    GameObject& b = MakeCanvas("b", 0);
    auto roots = Canvas::ActiveRootCanvases(world);
    ASSERT_EQ(roots.size(), 3u);
    EXPECT_EQ(&roots[0]->gameObject(), &a);
    EXPECT_EQ(&roots[1]->gameObject(), &b);
    EXPECT_EQ(&roots[2]->gameObject(), &top);
    // Switched off and on again, a canvas comes after the others of its order.
    a.SetActive(false);
    // No frame runs in between: coming back on is enough to move a behind b.
    a.SetActive(true);
    roots = Canvas::ActiveRootCanvases(world);
    EXPECT_EQ(&roots[0]->gameObject(), &b);
    EXPECT_EQ(&roots[1]->gameObject(), &a);
    // A canvas of another world is not listed.
    World other;
    EXPECT_TRUE(Canvas::ActiveRootCanvases(other).empty());
}

}  // namespace
}  // namespace tb
