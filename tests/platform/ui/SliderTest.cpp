#include "platform/ui/Slider.h"

#include <gtest/gtest.h>

#include <vector>

#include "UiTestSupport.h"

namespace tb {
namespace {

// A slider 1000 units wide, its track inset 100 on each side, with a fill
// that grows along the track and a handle on the value.
class SliderTest : public test::UiTest {
protected:
    Slider* slider = nullptr;
    RectTransform* fill = nullptr;
    RectTransform* handle = nullptr;
    std::vector<float> changes;

    void SetUp() override {
        UiTest::SetUp();
        GameObject& canvas = MakeCanvas();
        GameObject& root = MakeBox("slider", canvas, {540, 960}, {1000, 100});
        root.AddComponent<Image>();
        slider = &root.AddComponent<Slider>();
        GameObject& fillArea = CreateUiObject(world, "fill area", &root.transform());
        fillArea.GetComponent<RectTransform>()->Stretch(0);
        fillArea.GetComponent<RectTransform>()->SetOffsets({100, 0}, {-100, 0});
        GameObject& fillObject = CreateUiObject(world, "fill", &fillArea.transform());
        fillObject.AddComponent<Image>();
        fill = fillObject.GetComponent<RectTransform>();
        fill->sizeDelta = Vec2(0.f);
        GameObject& handleObject = CreateUiObject(world, "handle", &fillArea.transform());
        handleObject.AddComponent<Image>();
        handle = handleObject.GetComponent<RectTransform>();
        handle->sizeDelta = Vec2(60, 0);
        slider->fillRect = fill;
        slider->handleRect = handle;
        slider->onValueChanged.AddListener([this](float v) { changes.push_back(v); });
    }
    // The screen point at a share of the track (x 140 .. 940).
    static Vec2 Along(float t) { return {140.f + 800.f * t, 960.f}; }
};

TEST_F(SliderTest, ValuesStayInTheRangeAndListenersHearOnlyChanges) {
    slider->SetMaxValue(10);
    slider->SetValue(4.4f);
    slider->SetValue(4.4f);
    slider->SetValue(25);
    slider->SetValue(-3);
    EXPECT_EQ(changes, (std::vector<float>{4.4f, 10, 0}));
    slider->SetWholeNumbers(true);
    slider->SetValue(6.6f);
    EXPECT_EQ(slider->value(), 7);
    EXPECT_FLOAT_EQ(slider->normalizedValue(), 0.7f);
    // Raising the minimum above the value carries the value with it.
    changes.clear();
    slider->SetMinValue(8);
    EXPECT_EQ(slider->value(), 8);
    EXPECT_EQ(changes, (std::vector<float>{8}));
    slider->SetValueWithoutNotify(9);
    EXPECT_EQ(slider->value(), 9);
    EXPECT_EQ(changes.size(), 1u);
}

TEST_F(SliderTest, APressOnTheTrackJumpsThereAndADragFollows) {
    Press(Along(0.25f));
    EXPECT_NEAR(slider->value(), 0.25f, 1e-4f);
    EXPECT_EQ(events->currentSelectedGameObject(), &slider->gameObject());
    MoveTo(Along(0.75f));
    EXPECT_NEAR(slider->value(), 0.75f, 1e-4f);
    MoveTo(Along(1.5f));  // past the end
    EXPECT_EQ(slider->value(), 1.f);
    Release(Along(0.5f));  // the release point counts too
    EXPECT_NEAR(slider->value(), 0.5f, 1e-4f);
    MoveTo(Along(0.1f));  // no longer held
    EXPECT_NEAR(slider->value(), 0.5f, 1e-4f);
    ASSERT_EQ(changes.size(), 4u);
}

TEST_F(SliderTest, GrabbingTheHandleKeepsTheValueUntilItMoves) {
    slider->SetValue(0.5f);
    Frame();
    // Grabbed 20 pixels right of its middle, the handle does not jump.
    Press(Along(0.5f) + Vec2(20, 0));
    EXPECT_FLOAT_EQ(slider->value(), 0.5f);
    MoveTo(Along(0.6f) + Vec2(20, 0));
    EXPECT_NEAR(slider->value(), 0.6f, 1e-4f);
    Release(Along(0.6f) + Vec2(20, 0));
}

TEST_F(SliderTest, TheFillAndHandleShowTheValue) {
    slider->SetMaxValue(4);
    slider->SetWholeNumbers(true);
    slider->SetValue(1);
    const Rect f = fill->ScreenRect();
    EXPECT_NEAR(f.x, 140, 1e-3f);
    EXPECT_NEAR(f.width, 200, 1e-3f);
    EXPECT_NEAR(handle->ScreenCenter().x, 340, 1e-3f);
    slider->direction = SliderDirection::RightToLeft;
    EXPECT_NEAR(fill->ScreenRect().x, 740, 1e-3f);
    EXPECT_NEAR(handle->ScreenCenter().x, 740, 1e-3f);
    // Right to left, a press near the left end is near the end of the range.
    Press(Along(0.3f));
    EXPECT_EQ(slider->value(), 3);
    Release(Along(0.3f));
}

TEST_F(SliderTest, ANonInteractableSliderCannotBeDragged) {
    slider->interactable = false;
    Press(Along(0.8f));
    MoveTo(Along(0.9f));
    Release(Along(0.9f));
    EXPECT_EQ(slider->value(), 0.f);
    EXPECT_TRUE(changes.empty());
}

}  // namespace
}  // namespace tb
