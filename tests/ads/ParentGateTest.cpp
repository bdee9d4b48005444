/*
 * Drives the parent gate through the real input path and checks when it lets an action through,
 * when it refuses and how it lies on screen. A test asks for something, ticks the world once, then
 * presses interface objects found by name: the press is injected at the object's centre, and
 * frames of fixed length carry it on. A recording link opener and a click counter on a button
 * under the gate show what came of each press. Screen size, pointer input and the link opener
 * outlive a test, so set-up replaces them and tear-down restores or clears them.
 */
#include "ads/ParentGate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ads/ParentGateSupport.h"
#include "platform/ui/ScreenRects.h"
#include "platform/core/Input.h"
#include "platform/core/LayerMask.h"
#include "platform/core/Screen.h"
#include "platform/core/World.h"
#include "platform/services/Application.h"
#include "platform/services/LinkOpener.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace tb {
namespace {

// Used both as the world's fixed frame time and as the step of each tick, so the seconds given to
// Run() turn into a known number of frames.
constexpr float kDt = 0.02f;

// A screen with one big button under the gate, standing for the settings
// panel a link is asked from.
class ParentGateTest : public ::testing::Test {
protected:
    World world;
    // The application is handed a plain pointer to this member, so TearDown has to take it back
    // before the fixture is destroyed.
    RecordingLinkOpener links;
    Button* behind = nullptr;
    int behindClicks = 0;
    int savedWidth_ = 0, savedHeight_ = 0;

    void SetUp() override { SetUpAt(540, 1170); }
    void SetUpAt(int width, int height) {
        // Read before SetSize() overwrites them; TearDown has no other record of the earlier size.
        savedWidth_ = Screen::Width();
        savedHeight_ = Screen::Height();
        Screen::SetSize(width, height);
        Input::Reset();
        Application::UseLinkOpener(&links);
        world.SetFixedFrameTime(kDt);
        world.AddSystem(std::make_unique<InputSystem>());
        world.AddSystem(std::make_unique<EventSystem>(world));
        World::Construction build(world);
        GameObject& canvas = world.CreateObject("Settings");
        canvas.layer = Layers::kUI;
        canvas.AddComponent<RectTransform>();
        canvas.AddComponent<Canvas>();
        GameObject& button = world.CreateObject("Behind", &canvas.transform());
        button.layer = Layers::kUI;
        // Stretched over its whole parent, so a press that slips through the gate at almost any
        // place lands here and shows up in behindClicks.
        button.AddComponent<RectTransform>().Stretch();
        button.AddComponent<Image>();
        behind = &button.AddComponent<Button>();
        behind->onClick.AddListener([this] { ++behindClicks; });
    }
    void TearDown() override {
        Application::UseLinkOpener(nullptr);
        Input::Reset();
        Screen::SetSize(savedWidth_, savedHeight_);
    }

    // Walks the world's objects and returns the first live one of that name, or null. Destroyed
    // objects are skipped because they may still be in the list. Callers dereference the result
    // unchecked, so they must name an object that exists at that moment.
    GameObject* Named(const std::string& name) const {
        for (const auto& o : world.objects())
            if (!o->isDestroyed() && o->name == name) return o.get();
        return nullptr;
    }
    // Adds up float steps, so the count can be a frame off: 1.5 s at 0.02 is about 75 ticks. Tests
    // keep their times well away from the limit they probe for this reason.
    void Run(float seconds) {
        for (float t = 0; t < seconds; t += kDt) world.Tick(kDt);
    }
    // The assertion leaves this helper but not the calling test. The point is remembered so that
    // Up() can release at the same place even if the object has gone by then.
    void Down(const std::string& name) {
        const auto at = EventSystem::ScreenCenterOf(*Named(name));
        ASSERT_TRUE(at.has_value()) << name;
        point_ = *at;
        Input::Inject(0, PointerAction::Down, point_);
        world.Tick(kDt);
    }
    // Takes no name: after a full hold the gate no longer exists, and the finger still has to come
    // up where it went down.
    void Up() {
        Input::Inject(0, PointerAction::Up, point_);
        world.Tick(kDt);
    }
    void Tap(const std::string& name) {
        Down(name);
        Up();
    }
    // Reads through the gate's instance, so it may be called only while a gate is open.
    float Ring() const { return ParentGate::Instance->ring->fillAmount(); }

    Vec2 point_{0.f};
};

TEST_F(ParentGateTest, AFullHoldOpensTheLinkOnceAndTheGateGoes) {
    ParentGate::OpenLink("market://details?id=com.toybrew.game");
    world.Tick(kDt);
    ASSERT_TRUE(ParentGate::IsOpen());
    EXPECT_TRUE(links.Links().empty()) << "nothing leaves before a grown-up says yes";
    Down("ParentGateHold");
    // Down() ticks one frame, so after Run(1.5f) the button has been held about 1.52 s. Half a
    // ring there means a hold of about 3 s, and the further 1.6 s brings the total to about 3.12
    // s, just past it.
    Run(1.5f);
    EXPECT_NEAR(Ring(), 0.5f, 0.02f) << "the ring shows how much of the hold is done";
    EXPECT_TRUE(links.Links().empty());
    Run(1.6f);
    EXPECT_EQ(links.Links(), std::vector<std::string>{"market://details?id=com.toybrew.game"});
    EXPECT_FALSE(ParentGate::IsOpen());
    // The finger is still down when the gate goes. Releasing it now proves that neither a second
    // link nor a click on the button behind comes from the same press.
    Up();
    Run(0.5f);
    EXPECT_EQ(links.Links().size(), 1u);
    EXPECT_EQ(behindClicks, 0) << "the release after the hold reaches nothing behind";
}

// A child's taps and short presses never add up to a pass.
TEST_F(ParentGateTest, ShortPressesOpenNothingHoweverMany) {
    ParentGate::OpenLink("https://toybrew.example/privacy");
    world.Tick(kDt);
    for (int k = 0; k < 6; ++k) Tap("ParentGateHold");
    // Two presses of about 2.8 s make 5.6 s together, more than one full hold, so a gate that kept
    // its progress between presses would open here.
    for (int k = 0; k < 2; ++k) {
        Down("ParentGateHold");
        Run(2.8f);
        Up();
        EXPECT_FLOAT_EQ(Ring(), 0.f) << "letting go empties the ring";
    }
    EXPECT_TRUE(links.Links().empty());
    EXPECT_TRUE(ParentGate::IsOpen());
    // A press that starts beside the button and ends on it is no hold.
    Down("ParentGateCard");
    // Longer than the full hold, so the link stays shut because of where the press began, not
    // because it was too short.
    Run(3.5f);
    Up();
    EXPECT_TRUE(links.Links().empty());
}

TEST_F(ParentGateTest, CloseLeavesWithoutOpeningAndTheNextAskStartsAfresh) {
    int passed = 0;
    ParentGate::Ask([&] { ++passed; });
    world.Tick(kDt);
    Tap("ParentGateClose");
    EXPECT_FALSE(ParentGate::IsOpen());
    // Outlasts a full hold, so a countdown left running by the closed gate would have time to
    // pass.
    Run(4.f);
    EXPECT_EQ(passed, 0);
    EXPECT_EQ(behindClicks, 0);
    // Once closed, what was behind takes presses again.
    Tap("Behind");
    EXPECT_EQ(behindClicks, 1);
    ParentGate::OpenLink("https://toybrew.example/terms");
    world.Tick(kDt);
    // The second gate is passed in full while the first ask's callback could still raise `passed`;
    // the check below shows that the new ask replaced it.
    testing::HoldParentGate(world);
    EXPECT_EQ(passed, 0) << "a closed ask never runs";
    EXPECT_EQ(links.Links(), std::vector<std::string>{"https://toybrew.example/terms"});
}

TEST_F(ParentGateTest, TheNewestAskIsTheOneThatPasses) {
    // Both asks come before a single tick, and one hold answers them: the first link is dropped,
    // not queued behind the second.
    ParentGate::OpenLink("https://first.example/");
    ParentGate::OpenLink("https://second.example/");
    world.Tick(kDt);
    testing::HoldParentGate(world);
    EXPECT_EQ(links.Links(), std::vector<std::string>{"https://second.example/"});
}

// Asked from over a panel that blocks every press but its own (the house
// ad), the gate still takes the grown-up's hold, and the panel's own button
// waits under it.
TEST_F(ParentGateTest, TheGateTakesPressesOverAPanelThatBlocksInput) {
    EventSystem* events = world.GetSystem<EventSystem>();
    GameObject& panel = behind->gameObject();
    // The returned id names this block and is what UnblockInput() needs at the end of the test.
    const int block = events->BlockInput(&panel);
    ParentGate::OpenLink("market://details?id=com.maker.bubblepop");
    world.Tick(kDt);
    Tap("ParentGate");
    EXPECT_EQ(behindClicks, 0);
    testing::HoldParentGate(world);
    EXPECT_EQ(links.Links().size(), 1u);
    // "Behind" is the very panel that owns the block, so its own press gets through once the gate
    // has stopped covering it.
    Tap("Behind");
    EXPECT_EQ(behindClicks, 1) << "the panel's own block holds again once the gate has gone";
    events->UnblockInput(block);
}

// The gate at every screen size the game is checked at: on screen, its
// buttons within the card and big enough for a finger, no text over text and
// every text inside its box.
struct ScreenCase {
    int width, height;
};
// GoogleTest finds this by argument type and prints a failing case as "360 x 780" instead of raw
// bytes.
void PrintTo(const ScreenCase& s, std::ostream* out) { *out << s.width << " x " << s.height; }
class ParentGateLayoutTest : public ParentGateTest, public ::testing::WithParamInterface<ScreenCase> {
protected:
    // Replaces the base set-up instead of adding to it. Running both would save 540 x 1170 as the
    // size to restore and build the scene twice.
    void SetUp() override { SetUpAt(GetParam().width, GetParam().height); }
    Rect On(const std::string& name) const { return Named(name)->GetComponent<RectTransform>()->ScreenRect(); }
};

using testing::Inside;
using testing::Overlap;

TEST_P(ParentGateLayoutTest, FitsTheScreenWithFingerSizedButtonsAndNoTextOverText) {
    const auto [width, height] = GetParam();
    ParentGate::OpenLink("https://toybrew.example/privacy");
    world.Tick(kDt);
    const Rect screen{0, 0, float(width), float(height)};
    const Rect card = On("ParentGateCard");
    EXPECT_TRUE(Inside(card, screen));
    // A point as a phone 360 points across counts it; the tablet too, which
    // makes its points larger than its own 2x screen does.
    const float pixelsPerPoint = float(std::min(width, height)) / 360.f;
    for (const char* button : {"ParentGateHold", "ParentGateClose"}) {
        SCOPED_TRACE(button);
        const Rect r = On(button);
        EXPECT_TRUE(Inside(r, card));
        // At 540 x 1170 a point is 1.5 pixels, so 44 points are 66 pixels; at 1536 x 2048 it is
        // about 4.27 pixels, so they are about 188.
        EXPECT_GE(r.width / pixelsPerPoint, 44.f);
        EXPECT_GE(r.height / pixelsPerPoint, 44.f);
    }
    const char* texts[] = {"ParentGateTitle", "ParentGateText", "ParentGateHoldLabel", "ParentGateCloseLabel"};
    for (const char* name : texts) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(Inside(On(name), card));
        const Text& text = *Named(name)->GetComponent<Text>();
        const Vec2 needs = text.PreferredSize();
        const Rect own = Named(name)->GetComponent<RectTransform>()->rect();
        const Vec2 box(own.width, own.height);
        // Half a unit of slack: a text that needs 300.4 in a box 300 wide still passes, one that
        // needs 301 does not.
        EXPECT_LE(needs.x, box.x + 0.5f);
        EXPECT_LE(needs.y, box.y + 0.5f);
    }
    // Starting b at a + 1 compares each pair once and no text with itself: six pairs for four
    // texts.
    for (size_t a = 0; a < std::size(texts); ++a)
        for (size_t b = a + 1; b < std::size(texts); ++b)
            EXPECT_FALSE(Overlap(On(texts[a]), On(texts[b]))) << texts[a] << " and " << texts[b];
    EXPECT_FALSE(Overlap(On("ParentGateText"), On("ParentGateRing")));
    EXPECT_FALSE(Overlap(On("ParentGateTitle"), On("ParentGateClose")));
}

INSTANTIATE_TEST_SUITE_P(Screens, ParentGateLayoutTest,
                         ::testing::Values(ScreenCase{360, 780}, ScreenCase{540, 1170}, ScreenCase{720, 1280},
                                           ScreenCase{1080, 2340}, ScreenCase{1536, 2048}),
                         [](const auto& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, and they must differ, hence "360x780" without spaces.
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
}  // namespace tb
