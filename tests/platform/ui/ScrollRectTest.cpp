/*
 * Checks that a scroll window tells taps from drags, keeps its offset between the two ends, and
 * hides rows that have left it. The fixture builds a masked window over a column of buttons whose
 * listeners write to a shared journal. The tests then play pointer presses, moves and releases,
 * and read the journal to see which row reacted and scrollOffset to see how far the list moved.
 */
#include "platform/ui/ScrollRect.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "platform/ui/RectMask2D.h"

namespace tb {
namespace {

// A 400 x 400 list window in the middle of the screen (y 760..1160) onto six
// 400 x 200 buttons stacked from its top: four rows hang below it.
class ScrollRectTest : public test::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        GameObject& canvas = MakeCanvas();
        GameObject& viewport = MakeBox("Viewport", canvas, {540, 960}, {400, 400});
        viewport.AddComponent<Image>();  // presses between the rows still scroll
        viewport.AddComponent<RectMask2D>();
        scroll = &viewport.AddComponent<ScrollRect>();
        GameObject& content = CreateUiObject(world, "Content", &viewport.transform());
        content.GetComponent<RectTransform>()->Stretch();
        scroll->content = *content.GetComponent<RectTransform>();
        for (int i = 0; i < 6; ++i) {
            // Row 0 is centred at screen y 760 + 300 = 1060 and each next row is 200 lower, so row
            // 5 starts out centred at y 60.
            Button& b = MakeButton("Row" + std::to_string(i), content, {200, 300.f - 200.f * i}, {400, 200});
            const std::string name = "row" + std::to_string(i);
            // The name is captured by copy because it ends with this pass of the loop, while the
            // listener runs later.
            b.onClick.AddListener([this, name] { journal.push_back(name + " click"); });
            b.onPointerUp.AddListener([this, name] { journal.push_back(name + " up"); });
            rows.push_back(&b.gameObject());
        }
        Frame();
    }
    ScrollRect* scroll = nullptr;
    std::vector<GameObject*> rows;
    std::vector<std::string> journal;
};

TEST_F(ScrollRectTest, ATapOrASmallWobbleStillClicks) {
    Tap({540, 1060});
    Press({540, 1060});
    // Two pixels short of the threshold, the move must still count as a tap.
    MoveTo({540, 1060 + ScrollRect::kDragThreshold - 2});
    Release({540, 1060 + ScrollRect::kDragThreshold - 2});
    EXPECT_EQ(journal, (std::vector<std::string>{"row0 up", "row0 click", "row0 up", "row0 click"}));
    EXPECT_FLOAT_EQ(scroll->scrollOffset(), 0);
}

TEST_F(ScrollRectTest, ADragScrollsAndClicksNothing) {
    Press({540, 1060});
    MoveTo({540, 1160});
    MoveTo({540, 1360});
    Release({540, 1360});
    // The pressed row still hears the release, but the drag takes away its click.
    EXPECT_EQ(journal, (std::vector<std::string>{"row0 up"}));
    EXPECT_FLOAT_EQ(scroll->scrollOffset(), 300);
    // Row 2, moved up 300 pixels, now sits in the middle of the window.
    journal.clear();
    Tap({540, 960});
    EXPECT_EQ(journal, (std::vector<std::string>{"row2 up", "row2 click"}));
}

TEST_F(ScrollRectTest, ScrollingStopsAtTheTopAndAtTheEnd) {
    // Six rows make 1200 and the window shows 400, which leaves 800, although the content
    // rectangle itself is only as high as the window.
    EXPECT_FLOAT_EQ(scroll->maxScroll(), 800);
    Press({540, 800});
    MoveTo({540, 1800});
    MoveTo({540, 1900});
    Release({540, 1900});
    EXPECT_FLOAT_EQ(scroll->scrollOffset(), 800);
    // A pull of 1000 downwards from offset 800 would give -200, and is held at 0.
    Press({540, 1100});
    MoveTo({540, 100});
    Release({540, 100});
    EXPECT_FLOAT_EQ(scroll->scrollOffset(), 0);
}

TEST_F(ScrollRectTest, ARowScrolledOutOfTheWindowIsNotOnScreenForATap) {
    EXPECT_TRUE(EventSystem::ScreenCenterOf(*rows[0]));
    EXPECT_FALSE(EventSystem::ScreenCenterOf(*rows[5]));
    Press({540, 800});
    MoveTo({540, 1800});
    Release({540, 1800});
    Frame();
    // Row 0 is now centred at y 1860, still on the 1920 high screen, so it is the window that
    // hides it.
    EXPECT_FALSE(EventSystem::ScreenCenterOf(*rows[0]));
    auto last = EventSystem::ScreenCenterOf(*rows[5]);
    ASSERT_TRUE(last);
    EXPECT_NEAR(last->y, 860, 1);
}

}  // namespace
}  // namespace tb
