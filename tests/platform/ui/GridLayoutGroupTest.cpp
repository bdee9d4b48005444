/*
 * Checks how a grid layout picks its column and row counts and where it puts its children on the
 * screen. The parameterized test reads GridSize straight after the children are made, with no
 * frame run. The fixture tests add children to a ready box of three columns, run Frame so that the
 * layout takes effect, and then compare screen rectangles. Each later change to the grid or its
 * children is followed by another Frame before positions are read.
 */
#include "platform/ui/GridLayoutGroup.h"

#include <gtest/gtest.h>

#include "UiTestSupport.h"

namespace tb {
namespace {

struct GridCase {
    GridConstraint constraint;
    int count;
    int children;
    int columns, rows;
};

class GridShapeTest : public test::UiTest, public ::testing::WithParamInterface<GridCase> {};

TEST_P(GridShapeTest, ChoosesColumnsAndRows) {
    const GridCase c = GetParam();
    GameObject& canvas = MakeCanvas();
    // 1000 wide, padding 50 each side: 900 of room fits four 200-unit cells with 30 between.
    GameObject& box = MakeBox("gallery", canvas, {540, 960}, {1000, 1000});
    auto& grid = box.AddComponent<GridLayoutGroup>();
    grid.cellSize = Vec2(200, 200);
    grid.spacing = Vec2(30, 30);
    grid.padding = {50, 50, 0, 0};
    grid.constraint = c.constraint;
    grid.constraintCount = c.count;
    for (int i = 0; i < c.children; ++i) CreateUiObject(world, "entry", &box.transform());
    EXPECT_EQ(grid.GridSize(), std::make_pair(c.columns, c.rows));
}

// Ten flexible children at four to a row (4 * 200 + 3 * 30 = 890 of the 900) need three rows,
// while three children take only three columns. A fixed column count of 0 acts as 1, so two
// children stack in two rows. Two fixed rows hold seven children in 7 / 2 = 4 columns, rounded up.
// No children give 0 by 0, even with a column count of 3.
INSTANTIATE_TEST_SUITE_P(Shapes, GridShapeTest,
                         ::testing::Values(GridCase{GridConstraint::Flexible, 0, 10, 4, 3},
                                           GridCase{GridConstraint::Flexible, 0, 3, 3, 1},
                                           GridCase{GridConstraint::FixedColumnCount, 3, 7, 3, 3},
                                           GridCase{GridConstraint::FixedColumnCount, 0, 2, 1, 2},
                                           GridCase{GridConstraint::FixedRowCount, 2, 7, 4, 2},
                                           GridCase{GridConstraint::FixedColumnCount, 3, 0, 0, 0}));

class GridLayoutTest : public test::UiTest {
protected:
    GameObject* box = nullptr;
    GridLayoutGroup* grid = nullptr;
    void SetUp() override {
        UiTest::SetUp();
        GameObject& canvas = MakeCanvas();
        // Spans x 40..1040, y 460..1460.
        box = &MakeBox("gallery", canvas, {540, 960}, {1000, 1000});
        grid = &box->AddComponent<GridLayoutGroup>();
        grid->cellSize = Vec2(200, 100);
        grid->spacing = Vec2(10, 20);
        // 30 is the left padding and 40 the top one, so the first cell starts at x 40 + 30 = 70
        // with its lower edge at y 1460 - 40 - 100 = 1320.
        grid->padding = {30, 0, 40, 0};
        grid->constraint = GridConstraint::FixedColumnCount;
        grid->constraintCount = 3;
    }
    GameObject& Add(const std::string& name) { return CreateUiObject(world, name, &box->transform()); }
    static Rect At(GameObject& o) { return o.GetComponent<RectTransform>()->ScreenRect(); }
};

TEST_F(GridLayoutTest, LaysOutChildrenRowByRowFromTheUpperLeft) {
    GameObject& a = Add("a");
    GameObject& b = Add("b");
    GameObject& c = Add("c");
    GameObject& d = Add("d");
    Frame();
    EXPECT_EQ(At(a), (Rect{70, 1320, 200, 100}));
    EXPECT_EQ(At(b), (Rect{280, 1320, 200, 100}));
    EXPECT_EQ(At(c), (Rect{490, 1320, 200, 100}));
    // The fourth child wraps to the second row, one cell and one gap lower: 1320 - 100 - 20 =
    // 1200.
    EXPECT_EQ(At(d), (Rect{70, 1200, 200, 100}));
    // An entry's own pivot does not move its cell.
    d.GetComponent<RectTransform>()->pivot = Vec2(0.f, 1.f);
    Frame();
    EXPECT_EQ(At(d), (Rect{70, 1200, 200, 100}));
}

TEST_F(GridLayoutTest, EntriesAddedAtRunTimeTakeTheNextCellAndHiddenOnesGiveUpTheirs) {
    GameObject& a = Add("a");
    GameObject& b = Add("b");
    Frame();
    GameObject& late = Add("late");  // a gallery entry made after the menu started
    Frame();
    EXPECT_EQ(At(late), (Rect{490, 1320, 200, 100}));
    b.SetActive(false);
    Frame();
    EXPECT_EQ(At(late), (Rect{280, 1320, 200, 100}));
    world.DestroyImmediate(a);
    Frame();
    EXPECT_EQ(At(late), (Rect{70, 1320, 200, 100}));
}

TEST_F(GridLayoutTest, AlignmentPlacesTheBlockOfCells) {
    grid->padding = {};
    grid->childAlignment = TextAnchor::MiddleCenter;
    GameObject& a = Add("a");
    Add("b");
    Frame();
    // Two cells and one gap: 410 x 100, centred in the box.
    EXPECT_EQ(At(a), (Rect{335, 910, 200, 100}));
    // The block now ends at the right edge, 1040 - 410 = 630, and rests on the bottom at y 460.
    // Its width counts the two columns in use, not the three allowed.
    grid->childAlignment = TextAnchor::LowerRight;
    Frame();
    EXPECT_EQ(At(a), (Rect{630, 460, 200, 100}));
    EXPECT_EQ(grid->PreferredSize(), Vec2(410, 100));
}

}  // namespace
}  // namespace tb
