/*
 * Checks that a UI button pinned to a point in the 3D world stays on that point's screen position
 * as the camera moves, and goes away while the point is behind the camera. Each test plays whole
 * frames: the camera moves in Update, the anchor places the button after that, and then Centre()
 * is compared with Seen(). Both read the state at the moment of the call, so a Frame() must come
 * between a change and its check.
 */
#include "platform/ui/WorldAnchor.h"

#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "platform/render/Camera.h"

namespace tb::test {
namespace {

// Moves the camera in Update, before the anchors' late update.
class CameraMover : public Component {
public:
    Vec3 to{0.f};
    bool go = false;
    void Update() override {
        if (go) transform().SetPosition(to);
    }
};

struct ScreenCase {
    int width, height;
};

class WorldAnchorTest : public UiTest, public ::testing::WithParamInterface<ScreenCase> {
protected:
    Camera* camera = nullptr;
    CameraMover* mover = nullptr;
    GameObject* target = nullptr;
    Button* button = nullptr;
    WorldAnchor* anchor = nullptr;

    void SetUp() override {
        UiTest::SetUp();
        // Comes after the base SetUp, which saves the old size for TearDown and sets 1080 x 1920.
        Screen::SetSize(GetParam().width, GetParam().height);
        GameObject& cam = world.CreateObject("Camera");
        cam.tag = "MainCamera";
        camera = &cam.AddComponent<Camera>();
        mover = &cam.AddComponent<CameraMover>();
        // As on a shelf: the canvas and the marker hang under a moving 3D root.
        GameObject& shelf = world.CreateObject("Shelf");
        shelf.transform().SetPosition({0.5f, 0.f, 0.f});
        target = &world.CreateObject("Slot", &shelf.transform());
        // The shelf's 0.5 plus 1 gives world x 1.5, so an anchor that read only the local position
        // would miss.
        target->transform().SetLocalPosition({1.f, 1.5f, 10.f});
        GameObject& canvas = CreateUiObject(world, "Buttons", &shelf.transform());
        canvas.AddComponent<Canvas>();
        button = &MakeButton("Btn", canvas, {100, 100}, {120, 90});
        // The middle of this 120 x 90 box lies 60 right of and 45 below its pivot, so putting the
        // pivot on the target would fail.
        button->gameObject().GetComponent<RectTransform>()->pivot = {0.f, 1.f};  // the middle is not the pivot
        anchor = &button->gameObject().AddComponent<WorldAnchor>();
        anchor->target = *target;
    }
    Vec2 Seen() const { return Vec2(camera->WorldToScreenPoint(target->transform().position())); }
    Vec2 Centre() const { return button->gameObject().GetComponent<RectTransform>()->ScreenCenter(); }
};

TEST_P(WorldAnchorTest, SitsOnTheTargetAndFollowsTheCamera) {
    Frame();
    EXPECT_NEAR(glm::distance(Centre(), Seen()), 0.f, 0.01f);
    EXPECT_EQ(events->RaycastTopmost(Seen()), &button->gameObject());

    mover->to = {-2.f, 1.f, 1.f};
    mover->go = true;
    Frame();
    EXPECT_NEAR(glm::distance(Centre(), Seen()), 0.f, 0.01f);
    auto byName = EventSystem::ScreenCenterOf(button->gameObject());
    ASSERT_TRUE(byName.has_value());
    EXPECT_NEAR(glm::distance(*byName, Seen()), 0.f, 0.01f);
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    mover->go = false;
    Tap(Seen());
    EXPECT_EQ(clicks, 1);
}

TEST_P(WorldAnchorTest, BehindTheCameraItIsNotDrawnAndTakesNoPress) {
    Frame();
    // Kept from before the turn, as the spot where a button left in place would still be hit.
    const Vec2 before = Centre();
    camera->transform().SetEulerAngles({0, 180, 0});
    Frame();
    EXPECT_FALSE(anchor->inFront());
    EXPECT_EQ(events->RaycastTopmost(before), nullptr);
    EXPECT_FALSE(button->gameObject().GetComponent<Image>()->isActiveAndEnabled());
    camera->transform().SetEulerAngles({0, 0, 0});
    Frame();
    EXPECT_TRUE(anchor->inFront());
    EXPECT_EQ(events->RaycastTopmost(Seen()), &button->gameObject());
}

// The screens differ in shape as well as size: width over height is about 0.46 and 0.56.
INSTANTIATE_TEST_SUITE_P(Screens, WorldAnchorTest, ::testing::Values(ScreenCase{540, 1170}, ScreenCase{1080, 1920}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
}  // namespace tb::test
