/*
 * Builds small interfaces in code and checks which layout faults are found in them. A test fills
 * the fixture's canvas, runs CheckLayout() over the world with the fixture's rules, and compares
 * the faults by element path and rule. Sound layouts must give no fault, and broken ones only the
 * fault they were built for. Sizes are in canvas units, three to a pixel on this screen, while the
 * rules speak of pixels and points. The screen size is global and is restored after each test.
 */
#include "app/LayoutCheck.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/core/Screen.h"
#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "scenes/SceneKit.h"

namespace tb {
namespace {

using namespace SceneKit;

// The anchor is a fraction of the parent, with {0, 0} at its lower left corner, and the position
// moves the button's centre from there in canvas units.
Button& ButtonAt(GameObject& parent, const std::string& name, Vec2 anchor, Vec2 position, Vec2 size) {
    return MakeButton(parent.world(), parent, name, "", Palette::kMint, anchor, position, size);
}

// A phone's screen (360 x 780: one canvas unit is a third of a pixel, one
// point a pixel) with one canvas and the interface's event system.
class LayoutCheckTest : public ::testing::Test {
protected:
    World world;
    GameObject* canvas = nullptr;
    int savedWidth = 0, savedHeight = 0;

    void SetUp() override {
        savedWidth = Screen::Width();
        savedHeight = Screen::Height();
        // Set before the canvas is made, so that the canvas is built for this size.
        Screen::SetSize(360, 780);
        world.AddSystem(std::make_unique<EventSystem>(world));
        canvas = &MakeCanvas(world, "Canvas");
    }
    void TearDown() override { Screen::SetSize(savedWidth, savedHeight); }

    LayoutRules Rules() const {
        LayoutRules rules;
        rules.pixelsPerPoint = PixelsPerPoint(360, 780);
        // A strip 50 pixels high along the bottom. The "Low" button below has its centre 120 units
        // up and is 200 high, so it spans 20 to 220 units, about 7 to 73 pixels, and reaches into
        // it.
        rules.bannerStrips = {Rect{0, 0, 360, 50}};
        return rules;
    }
    // The faults of `element` under `rule`.
    int Count(const std::vector<LayoutFault>& faults, const std::string& element, const std::string& rule) const {
        // Compares the end of the path, so "Title" matches "Canvas/Title". The length is tested
        // first because the subtraction would wrap round for a path shorter than the name. Names
        // within one test should not end in one another, or both are counted.
        int n = 0;
        for (const LayoutFault& f : faults)
            if (f.rule == rule && f.element.size() >= element.size() &&
                f.element.compare(f.element.size() - element.size(), element.size(), element) == 0)
                ++n;
        return n;
    }
};

// One small interface per rule, each built to break it once.
struct RuleCase {
    const char* name;
    // Run inside the test, since the world and canvas do not exist yet when the cases are listed.
    std::function<void(World&, GameObject&)> build;
    const char* element;
    const char* rule;
};

class LayoutRuleTest : public LayoutCheckTest, public ::testing::WithParamInterface<RuleCase> {};

TEST_P(LayoutRuleTest, NamesTheElementAndTheRuleItBreaks) {
    const RuleCase& c = GetParam();
    c.build(world, *canvas);
    const std::vector<LayoutFault> faults = CheckLayout(world, Rules());
    EXPECT_EQ(Count(faults, c.element, c.rule), 1) << c.name;
    // No fault of another rule is allowed, so a case has to keep all the other rules while
    // breaking its own: a button too small, for instance, must still be on screen.
    for (const LayoutFault& f : faults) EXPECT_EQ(f.rule, c.rule) << c.name << ": " << FormatFault("test", f);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, LayoutRuleTest,
    ::testing::Values(
        RuleCase{"a button half past the right edge",
                 [](World&, GameObject& c) { ButtonAt(c, "Edge", {1, 0.5f}, {0, 0}, {200, 200}); },
                 "Edge", LayoutRule::kOffScreen},
        RuleCase{"a label hanging out of its card",
                 [](World& w, GameObject& c) {
                     Image& card = MakeBox(w, c, "Card", Palette::kCream, {0.5f, 0.5f}, {0, 0}, {600, 400});
                     // The label's centre lies 60 units below the card's bottom edge and the label
                     // is 100 high, so it spans 10 to 110 units below the card.
                     MakeLabel(w, card.gameObject(), "Hanging", "Hi", 60, Palette::kInk, {0.5f, 0.f}, {0, -60},
                               {200, 100});
                 },
                 "Hanging", LayoutRule::kOutsideCard},
        RuleCase{"a button in the banner strip",
                 [](World&, GameObject& c) { ButtonAt(c, "Low", {0.5f, 0}, {0, 120}, {200, 200}); },
                 "Low", LayoutRule::kUnderBanner},
        RuleCase{"a button over another",
                 [](World&, GameObject& c) {
                     ButtonAt(c, "First", {0.5f, 0.5f}, {0, 0}, {300, 200});
                     // First spans -150 to 150 and Second 50 to 350, so they share 100 units. The
                     // pair is reported once, under the later button.
                     ButtonAt(c, "Second", {0.5f, 0.5f}, {200, 0}, {300, 200});
                 },
                 "Second", LayoutRule::kBehindButton},
        RuleCase{"a button over a label that is not its own",
                 [](World& w, GameObject& c) {
                     MakeLabel(w, c, "Covered", "Hello", 60, Palette::kInk, {0.5f, 0.5f}, {0, 0}, {400, 100});
                     // The button covers the middle 300 of the label's 400 units. Here the fault
                     // goes to the label underneath, not to the button.
                     ButtonAt(c, "Cover", {0.5f, 0.5f}, {0, 0}, {300, 200});
                 },
                 "Covered", LayoutRule::kBehindButton},
        RuleCase{"two labels on one line",
                 [](World& w, GameObject& c) {
                     MakeLabel(w, c, "Left", "Hello there", 60, Palette::kInk, {0.5f, 0.5f}, {-100, 0}, {600, 100});
                     // The boxes span -400 to 200 and -200 to 400, and the texts centred in them
                     // run into each other. As with the buttons, the later one is named.
                     MakeLabel(w, c, "Right", "Hello there", 60, Palette::kInk, {0.5f, 0.5f}, {100, 0}, {600, 100});
                 },
                 "Right", LayoutRule::kTextsOverlap},
        RuleCase{"a label that needs two lines in a box of one",
                 [](World& w, GameObject& c) {
                     // A box 80 high holds one line of size 60 but not two, and the text is too
                     // long for a width of 300.
                     MakeLabel(w, c, "Long", "A long line that will not fit", 60, Palette::kInk, {0.5f, 0.5f}, {0, 0},
                               {300, 80});
                 },
                 "Long", LayoutRule::kTextTooBig},
        RuleCase{"a label half under a card drawn after it",
                 [](World& w, GameObject& c) {
                     MakeLabel(w, c, "Title", "Title", 100, Palette::kInk, {0.5f, 0.5f}, {0, 300}, {600, 150});
                     // The card's top edge is at 300 and the title spans 225 to 375, so its lower
                     // half is covered and its upper half still shows.
                     MakeBox(w, c, "Card", Palette::kCream, {0.5f, 0.5f}, {0, 0}, {800, 600});
                 },
                 "Title", LayoutRule::kTextHalfHidden},
        RuleCase{"a button smaller than a finger (30 points)",
                 [](World&, GameObject& c) { ButtonAt(c, "Tiny", {0.5f, 0.5f}, {0, 0}, {90, 90}); },
                 "Tiny", LayoutRule::kTooSmall}));

TEST_F(LayoutCheckTest, ALayoutThatKeepsEveryRulePasses) {
    Image& card = MakeBox(world, *canvas, "Card", Palette::kCream, {0.5f, 0.5f}, {0, 0}, {800, 900});
    MakeLabel(world, card.gameObject(), "Title", "Shop", 80, Palette::kInk, {0.5f, 1.f}, {0, -100}, {600, 120});
    // The buttons span -350 to -50 and 50 to 350, which leaves a gap of 100, and their height of
    // 150 units is 50 points. Anything moved here must keep clear of the title and the card's
    // edges as well.
    ButtonAt(card.gameObject(), "Left", {0.5f, 0.f}, {-200, 150}, {300, 150});
    ButtonAt(card.gameObject(), "Right", {0.5f, 0.f}, {200, 150}, {300, 150});
    const std::vector<LayoutFault> faults = CheckLayout(world, Rules());
    // Reports each fault by its text, so a failure names the element and rule instead of a bare
    // count.
    for (const LayoutFault& f : faults) ADD_FAILURE() << FormatFault("test", f);
}

TEST_F(LayoutCheckTest, WhatLiesBehindAPanelOverTheScreenIsLeftAloneButATitleItHalfCoversIsNot) {
    // Two overlapping buttons behind the panel's shade: a child cannot press them.
    ButtonAt(*canvas, "BehindA", {0.5f, 0.5f}, {0, -400}, {300, 200});
    // Overlaps BehindA by 200 units, which would be a fault if nothing lay over the two.
    ButtonAt(*canvas, "BehindB", {0.5f, 0.5f}, {100, -400}, {300, 200});
    MakeLabel(world, *canvas, "Title", "Title", 100, Palette::kInk, {0.5f, 0.5f}, {0, 500}, {600, 150});
    Image& shade = MakeBox(world, *canvas, "Shade", Color{0, 0, 0, 0.55f}, {0.5f, 0.5f}, {0, 0}, {0, 0}, false);
    shade.gameObject().GetComponent<RectTransform>()->Stretch();
    // The card reaches up to 500 and the title spans 425 to 575, so half the title is covered. The
    // shade lets the other half show through, which is why this fault still counts.
    MakeBox(world, shade.gameObject(), "PanelCard", Palette::kCream, {0.5f, 0.5f}, {0, 0}, {800, 1000});
    const std::vector<LayoutFault> faults = CheckLayout(world, Rules());
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_EQ(faults[0].element, "Canvas/Title");
    EXPECT_EQ(faults[0].rule, LayoutRule::kTextHalfHidden);
}

TEST_F(LayoutCheckTest, AMaskedListCountsOnlyWhatItShows) {
    // The list's third row lies below its window: scrolled away, not off its card.
    Image& card = MakeBox(world, *canvas, "Card", Palette::kCream, {0.5f, 0.5f}, {0, 0}, {800, 900});
    GameObject& window = MakeRect(world, card.gameObject(), "Window", {0.5f, 0.5f}, {0, 0}, {700, 500}).gameObject();
    window.AddComponent<RectMask2D>();
    // Rows are 200 high with centres 130, 430 and 730 below the window's top. The window is 500
    // high, so the second row is cut at its lower end and the third, from 630 to 830, is hidden
    // entirely. Unmasked, that third row would stick out 130 units below the card.
    for (int row = 0; row < 3; ++row)
        ButtonAt(window, "Row" + std::to_string(row), {0.5f, 1.f}, {0, -130.f - 300.f * row}, {600, 200});
    ButtonAt(*canvas, "Under", {0.5f, 0.5f}, {0, -650}, {400, 200});  // below the card, over the hidden row
    const std::vector<LayoutFault> faults = CheckLayout(world, Rules());
    for (const LayoutFault& f : faults) ADD_FAILURE() << FormatFault("test", f);
}

TEST_F(LayoutCheckTest, ANamedExceptionLeavesThatElementAndRuleAloneAndNoOther) {
    Image& tile = MakeBox(world, *canvas, "Tile", Palette::kCream, {0.5f, 0.5f}, {0, 0}, {400, 400});
    MakeDisc(world, tile.gameObject(), "Mark", Palette::kMint, {1.f, 1.f}, {0, 0}, 100);
    // The same kind of disc on the opposite corner, with no exception of its own: it shows that
    // excusing Mark does not switch the rule off for its neighbours.
    MakeDisc(world, tile.gameObject(), "Spill", Palette::kMint, {0.f, 0.f}, {0, 0}, 100);
    LayoutRules rules = Rules();
    // The exception names the end of the element's path and one rule, and carries a reason in
    // words.
    rules.exceptions = {{"Tile/Mark", LayoutRule::kOutsideCard, "a badge on the corner"}};
    const std::vector<LayoutFault> faults = CheckLayout(world, rules);
    EXPECT_EQ(Count(faults, "Mark", LayoutRule::kOutsideCard), 0);
    EXPECT_EQ(Count(faults, "Spill", LayoutRule::kOutsideCard), 1);
}

struct PointCase {
    int width, height;
    // The expected answer, worked out by hand from the shorter side: 1080 / 360 = 3 for a phone,
    // 1536 / 768 = 2 for a tablet.
    float pixelsPerPoint;
};
class PixelsPerPointTest : public ::testing::TestWithParam<PointCase> {};

TEST_P(PixelsPerPointTest, PhonesAre360PointsAcrossAndTablets768) {
    const PointCase c = GetParam();
    EXPECT_FLOAT_EQ(PixelsPerPoint(c.width, c.height), c.pixelsPerPoint);
}

// The last two cases are one tablet held both ways: the result must come from the shorter side,
// not from the width.
INSTANTIATE_TEST_SUITE_P(Screens, PixelsPerPointTest,
                         ::testing::Values(PointCase{360, 780, 1.f}, PointCase{540, 1170, 1.5f},
                                           PointCase{720, 1280, 2.f}, PointCase{1080, 2340, 3.f},
                                           PointCase{1536, 2048, 2.f}, PointCase{2048, 1536, 2.f}));

}  // namespace
}  // namespace tb
