/*
 * Checks that squishy toys stand where a press on the middle of the screen reaches them, and that
 * a stick can squeeze one and let go. Show sets the screen size and the chosen toy, then loads the
 * scene through the shared play fixture. The parameterised test measures the toy's place with
 * camera projection and physics rays at several portrait sizes. The stick test sends a held press
 * through the input path and reads the touches the squeezer reports.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "PlayTestSupport.h"
#include "platform/core/Screen.h"
#include "platform/core/Transform.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshFilter.h"
#include "softbody/toys/DecalDrawer.h"
#include "softbody/toys/SqueezerOpt.h"
#include "state/GameManager.h"

namespace tb::test {
namespace {

struct StageCase {
    const char* toy;
    int width;
    int height;
};

class SquishyStageTest : public PlayWorldTest, public ::testing::WithParamInterface<StageCase> {
protected:
    // The size replaces the one from SetUp and must come before LoadToys, so the scene is built
    // for this screen. TearDown restores the size saved before either change.
    void Show(const std::string& toy, int width, int height) {
        Screen::SetSize(width, height);
        Snapshot(toy);
        GameManager::ObjName = toy;
        LoadToys();
        ASSERT_TRUE(Named(toy).activeInHierarchy());
    }
};

// Scripts find the toy and its drawer by name and press the middle of the
// screen: the toy has to be there, whole, at every portrait size.
TEST_P(SquishyStageTest, ShownToyIsSqueezableAndFillsTheMiddleOfTheScreen) {
    const StageCase c = GetParam();
    Show(c.toy, c.width, c.height);
    GameObject& toy = Named(c.toy);
    auto* squeezer = toy.GetComponent<SqueezerOpt>();
    ASSERT_NE(squeezer, nullptr);
    ASSERT_NE(squeezer->simulation(), nullptr);
    auto* drawer = Named(std::string(c.toy) + "Decals").GetComponent<DecalDrawer>();
    ASSERT_NE(drawer, nullptr);
    // The decals have to be drawn on the mesh the toy shows, or they would not follow its surface.
    EXPECT_EQ(drawer->mesh, toy.GetComponent<MeshFilter>()->mesh());
    EXPECT_EQ(toy.transform().lossyScale(), Vec3(1.f));
    EXPECT_EQ(toy.transform().localPosition(), Vec3(0.f));

    Camera* camera = Camera::main();
    ASSERT_NE(camera, nullptr);
    const Vec2 size(float(c.width), float(c.height));
    const Vec2 centre = Vec2(camera->WorldToScreenPoint(toy.transform().position()));
    // The tolerance is 3 percent of each side: on a 360 x 780 screen, 10.8 pixels across and 23.4
    // down.
    EXPECT_LE(std::abs(centre.x - size.x / 2), 0.03f * size.x);
    EXPECT_LE(std::abs(centre.y - size.y / 2), 0.03f * size.y);
    // A disc 0.2 of the width across round the screen's middle lies on the toy.
    for (int i = 0; i < 16; ++i) {
        // Sixteen points 22.5 degrees apart. The radius uses the width on both axes, so the ring
        // is round in pixels: 36 pixels on a screen 360 wide.
        const float a = float(i) * 3.14159265f / 8.f;
        const Vec2 p = size / 2.f + 0.1f * size.x * Vec2(std::cos(a), std::sin(a));
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(camera->ScreenPointToRay(p), hit)) << "point " << i;
        // The ray has to meet the toy itself, so a stick or other collider standing in front fails
        // here.
        EXPECT_EQ(hit.transform(), &toy.transform()) << "point " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Portrait, SquishyStageTest,
                         ::testing::Values(StageCase{"SquishyBun", 360, 780}, StageCase{"SquishyBun", 540, 1170},
                                           StageCase{"SquishyCat", 360, 780}, StageCase{"SquishyPeach", 540, 1170}),
                         [](const auto& info) {
                             // GoogleTest needs unique names, and SquishyBun appears twice, so the
                             // width is added: SquishyBun_360 and SquishyBun_540.
                             return std::string(info.param.toy) + "_" + std::to_string(info.param.width);
                         });

// A suite of its own, because GoogleTest does not let TEST_F and TEST_P share one. It has no
// parameter, so its test must not call GetParam.
class SquishyStickTest : public SquishyStageTest {};

TEST_F(SquishyStickTest, PressedStickSqueezesTheToyAndLetsGoWhenReleased) {
    Show("SquishyPeach", 540, 1170);
    auto* squeezer = Named("SquishyPeach").GetComponent<SqueezerOpt>();
    GameObject& stick = Named("SquishyStick0");
    Frames(10);
    EXPECT_EQ(squeezer->GetTouchCount(), 0);  // resting before the toy, clear of its trigger
    // Taken while the stick rests. The finger then stays on this pixel for the whole second,
    // however far the stick travels.
    const Vec2 at = ScreenPoint(stick);
    Down(0, at);
    Seconds(1.f);
    EXPECT_TRUE(squeezer->GetTouchFromJob(0).isActive);
    EXPECT_EQ(squeezer->GetTouchFromJob(0).pressureMult, 1.f);
    Up(0, at);
    // Gives the stick time to draw back until the squeezer counts no touch.
    Seconds(1.f);
    EXPECT_EQ(squeezer->GetTouchCount(), 0);
}

}  // namespace
}  // namespace tb::test
