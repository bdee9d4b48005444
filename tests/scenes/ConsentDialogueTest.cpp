#include "scenes/ConsentDialogue.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/core/Input.h"
#include "platform/core/Screen.h"
#include "platform/core/World.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"

namespace tb {
namespace {

// The age gate's slider on the screens a child holds, pressed where the knob
// is drawn: its middle, its left and right edges, at 0 and at the top age.
struct KnobCase {
    int width, height;
    float startAge;
    float across;  // where on the knob, -0.4 .. 0.4 of its width from its middle
};

class ConsentKnobTest : public ::testing::TestWithParam<KnobCase> {
protected:
    World world;
    int savedWidth = 0, savedHeight = 0;
    void SetUp() override {
        Input::Reset();
        savedWidth = Screen::Width();
        savedHeight = Screen::Height();
        Screen::SetSize(GetParam().width, GetParam().height);
        world.SetFixedFrameTime(1.f / 60.f);
        world.AddSystem(std::make_unique<InputSystem>());
        world.AddSystem(std::make_unique<EventSystem>(world));
    }
    void TearDown() override {
        Input::Reset();
        Screen::SetSize(savedWidth, savedHeight);
    }
    void Frame() { world.Tick(1.f / 60.f); }
};

TEST_P(ConsentKnobTest, APressAnywhereOnTheKnobGrabsItAndADragMovesTheAge) {
    const KnobCase c = GetParam();
    world.Instantiate(ConsentDialoguePrefab());
    GameObject* sliderObject = GameObject::Find("AgeSlider");
    GameObject* handle = GameObject::Find("Handle");
    ASSERT_NE(sliderObject, nullptr);
    ASSERT_NE(handle, nullptr);
    Slider* slider = sliderObject->GetComponent<Slider>();
    ASSERT_NE(slider, nullptr);
    slider->SetValueWithoutNotify(c.startAge);
    Frame();

    const Rect knob = RectTransform::Of(*handle)->ScreenRect();
    const Rect track = RectTransform::Of(*sliderObject)->ScreenRect();
    const float slide = RectTransform::Of(*handle)->parentRect()->ScreenRect().width;
    // The knob lies whole on the slider, so nothing of it is outside the press area.
    EXPECT_GE(knob.x, track.x);
    EXPECT_LE(knob.xMax(), track.xMax());
    const Vec2 at{knob.Center().x + c.across * knob.width, knob.Center().y};
    const float towards = c.startAge > 0 ? -1.f : 1.f;  // drag towards the middle
    Input::Inject(0, PointerAction::Down, at);
    Frame();
    EXPECT_EQ(slider->value(), c.startAge) << "a press on the knob grabs it where it is";
    Input::Inject(0, PointerAction::Move, at + Vec2(towards * track.width * 0.25f, 0.f));
    Frame();
    Input::Inject(0, PointerAction::Up, at + Vec2(towards * track.width * 0.25f, 0.f));
    Frame();
    EXPECT_NEAR(slider->value(), c.startAge + towards * 18.f * 0.25f * track.width / slide, 1.01f);
}

INSTANTIATE_TEST_SUITE_P(Screens, ConsentKnobTest,
                         ::testing::Values(KnobCase{720, 1280, 0, 0}, KnobCase{720, 1280, 0, -0.4f},
                                           KnobCase{720, 1280, 18, 0.4f}, KnobCase{360, 780, 0, 0},
                                           KnobCase{1536, 2048, 0, -0.4f}, KnobCase{1080, 2340, 18, 0}));

}  // namespace
}  // namespace tb
