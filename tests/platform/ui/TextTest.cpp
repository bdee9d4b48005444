/*
 * Checks where a label's glyphs land, how large they are, and how its text is measured. The tests
 * change fields of one shared label, draw it into an overlay, and compare the box around the
 * queued vertices; PreferredSize is checked without drawing. The expected ranges leave some pixels
 * of slack, since glyph shapes do not fill their line exactly.
 */
#include "platform/ui/Text.h"

#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "platform/render/Font.h"

namespace tb {
namespace {

// The screen box of everything the overlay was asked to draw.
Rect Extent(const Overlay2D& overlay) {
    // The bounds start inverted so that the first vertex replaces both. With no vertices the box
    // stays inverted, with a negative size, so the empty label is checked through the vertex list
    // instead.
    Vec2 lo(1e30f), hi(-1e30f);
    for (const auto& v : overlay.vertices()) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

class TextTest : public test::UiTest {
protected:
    Text* label = nullptr;
    void SetUp() override {
        UiTest::SetUp();
        // A skip in SetUp also keeps the test body from running, so no test uses the label while
        // it is null.
        if (!Text::FontFor(FontStyle::Normal)) GTEST_SKIP() << "DejaVu Sans is not installed";
        GameObject& canvas = MakeCanvas();
        // Spans x 140..940, y 760..1160.
        label = &MakeBox("label", canvas, {540, 960}, {800, 400}).AddComponent<Text>();
        label->text = "1234";
        label->fontSize = 60;
        label->color = Color(1, 1, 0, 1);
    }
    Rect Drawn() {
        // A new overlay for each call keeps earlier drawings out of the measured box.
        Overlay2D overlay;
        events->Draw(overlay);
        return Extent(overlay);
    }
};

TEST_F(TextTest, TheAlignmentPlacesTheTextInItsRectangle) {
    label->alignment = TextAnchor::UpperLeft;
    const Rect upperLeft = Drawn();
    EXPECT_GE(upperLeft.x, 140);
    EXPECT_LT(upperLeft.x, 150);
    EXPECT_LE(upperLeft.yMax(), 1160);
    EXPECT_GT(upperLeft.yMax(), 1100);
    label->alignment = TextAnchor::LowerRight;
    const Rect lowerRight = Drawn();
    EXPECT_LE(lowerRight.xMax(), 940);
    EXPECT_GT(lowerRight.xMax(), 930);
    EXPECT_GE(lowerRight.y, 760);
    EXPECT_LT(lowerRight.y, 800);
    label->alignment = TextAnchor::MiddleCenter;
    const Rect middle = Drawn();
    EXPECT_NEAR(middle.x + middle.width * 0.5f, 540, 3);
    // Alignment may move the text but must not resize it.
    EXPECT_NEAR(upperLeft.width, middle.width, 1);
}

TEST_F(TextTest, TheLabelShowsItsTextInItsColourAndSize) {
    Overlay2D overlay;
    events->Draw(overlay);
    ASSERT_EQ(overlay.vertices().size(), 4u * 6u);  // one quad per digit
    for (const auto& v : overlay.vertices()) EXPECT_EQ(v.color, Color32(255, 255, 0, 255));
    // The height at size 60 has to be taken before the size is changed, as the base for the
    // doubled one.
    const float small = Extent(overlay).height;
    label->fontSize = 120;
    EXPECT_NEAR(Drawn().height, small * 2, 3);
    // Changing the text changes what is drawn.
    label->text = "12";
    // Clearing first makes the count cover the two digits alone: 2 * 6 = 12 vertices.
    overlay.Clear();
    events->Draw(overlay);
    EXPECT_EQ(overlay.vertices().size(), 2u * 6u);
}

TEST_F(TextTest, ScaledCanvasesMakeTheTextAtTheSizeItIsShown) {
    const Rect full = Drawn();
    // Half of 1080 x 1920 halves the canvas scale. The next draw has to pick this up with no frame
    // run in between.
    Screen::SetSize(540, 960);
    const Rect half = Drawn();
    EXPECT_NEAR(half.height, full.height / 2, 2);
    EXPECT_NEAR(half.width, full.width / 2, 2);
}

TEST_F(TextTest, LongTextWrapsToTheWidthUnlessToldNot) {
    label->text = "a gallery of every toy you have made so far";
    label->gameObject().GetComponent<RectTransform>()->sizeDelta = Vec2(300, 400);
    const Vec2 wrapped = label->PreferredSize();
    EXPECT_LE(wrapped.x, 300);
    // One line is under 60 * 1.5 = 90 high, as checked below, so more than 120 means the text
    // really broke into lines.
    EXPECT_GT(wrapped.y, 60 * 2);
    label->wrap = false;
    const Vec2 oneLine = label->PreferredSize();
    EXPECT_GT(oneLine.x, 300);
    EXPECT_LT(oneLine.y, 60 * 1.5f);
}

TEST_F(TextTest, BoldIsDejaVuSansBold) {
    auto bold = Text::FontFor(FontStyle::Bold);
    ASSERT_TRUE(bold);
    // Different fonts for the two styles show that bold did not fall back to the normal one.
    EXPECT_NE(bold, Text::FontFor(FontStyle::Normal));
    label->fontStyle = FontStyle::Bold;
    EXPECT_GT(Drawn().width, 0);
}

TEST_F(TextTest, AnEmptyLabelDrawsNothing) {
    label->text.clear();
    Overlay2D overlay;
    events->Draw(overlay);
    EXPECT_TRUE(overlay.vertices().empty());
    EXPECT_EQ(label->PreferredSize(), Vec2(0.f));
}

}  // namespace
}  // namespace tb
