#include <gtest/gtest.h>

#include <memory>

#include "assets/SquishyMeshes.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/touch/FingerTouchSystem.h"
#include "softbody/toys/SqueezByStick.h"
#include "softbody/toys/SqueezeCaches.h"
#include "softbody/toys/SqueezerOpt.h"
#include "softbody/toys/TouchController.h"

namespace tb {
namespace {

// The cat toy at the origin with its solid surface and a trigger reaching
// 0.55 before it, a camera 5 units before it, the finger and stick routers,
// and a stick. Screen points below x = 100 belong to the interface.
class SqueezeRoutersTest : public ::testing::Test {
protected:
    World world;
    SqueezerOpt* opt = nullptr;
    Camera* camera = nullptr;
    GameObject* stick = nullptr;
    int coinRequests = 0;
    int savedWidth = 0, savedHeight = 0;

    void SetUp() override {
        savedWidth = Screen::Width();
        savedHeight = Screen::Height();
        Screen::SetSize(400, 800);
        Input::Reset();
        world.AddSystem(std::make_unique<InputSystem>());
        world.AddSystem(std::make_unique<PhysicsWorld>());
        world.AddSystem(std::make_unique<FingerTouchSystem>(
            [](Vec2 p) -> std::optional<Ray> { return Camera::main()->ScreenPointToRay(p); },
            [](Vec2 p) { return p.x < 100.f; }));
        GameObject& eye = world.CreateObject("Main Camera");
        eye.tag = "MainCamera";
        eye.transform().SetPosition({0, 0, -5});
        camera = &eye.AddComponent<Camera>();
        camera->fieldOfView = 40.f;

        const auto asset = SquishyMeshes::SquishyCat();
        GameObject& pivot = world.CreateObject("SquishyCatHolder");
        GameObject& toy = world.CreateObject("SquishyCat", &pivot.transform());
        toy.SetActive(false);
        auto& filter = toy.AddComponent<MeshFilter>();
        filter.SetSharedMesh(asset);
        toy.AddComponent<MeshCollider>().SetMesh(asset->vertices(), asset->triangles());
        auto& zone = toy.AddComponent<BoxCollider>();
        zone.SetTrigger(true);
        zone.SetSize({2.f, 2.f, 2.2f});
        zone.SetCenter({0, 0, -0.5f});
        opt = &toy.AddComponent<SqueezerOpt>();
        opt->camera = *camera;
        opt->meshFilter = filter;
        opt->verticesCache = SqueezeCaches::For(asset);
        toy.AddComponent<TouchController>().squeezer = *opt;
        auto& byStick = toy.AddComponent<SqueezByStick>();
        byStick.squeezer = *opt;
        byStick.giveCoinsOnDrag = [this] { ++coinRequests; };
        {
            LogCapture quiet;  // no decal drawer or sounds here
            toy.SetActive(true);
        }

        stick = &world.CreateObject("Stick");
        stick->tag = "Stick";
        stick->transform().SetPosition(kOut);
        stick->transform().SetEulerAngles({0, 180, 0});  // forward -z: its back points at the toy
        auto& capsule = stick->AddComponent<CapsuleCollider>();
        capsule.SetRadius(0.1f);
        capsule.SetHeight(1.1f);
        auto& body = stick->AddComponent<Rigidbody>();
        body.SetKinematic(true);
        body.SetUseGravity(false);
        Frames();
    }
    void TearDown() override {
        Input::Reset();
        Screen::SetSize(savedWidth, savedHeight);
        Graphics::ClearQueuedDraws();
    }
    static constexpr Vec3 kOut{0.3f, 0.1f, -1.9f};  // clear of the trigger
    static constexpr Vec3 kIn{0.3f, 0.1f, -0.9f};   // inside it, before the toy
    void Frames(int n = 1) {
        for (int i = 0; i < n; ++i) world.Tick(1.f / 50.f);
    }
    Vec2 Screen(Vec3 world) const { return Vec2(camera->WorldToScreenPoint(world)); }
    bool Active(int id) const { return opt->GetTouchFromJob(id).isActive; }
};

TEST_F(SqueezeRoutersTest, FingersPressOnlyWhereTheyLandOnTheToy) {
    Input::Inject(0, PointerAction::Down, Screen({0.2f, 0, -0.6f}));
    Input::Inject(1, PointerAction::Down, Screen({1.6f, 0, -0.6f}));  // beside the toy
    Input::Inject(2, PointerAction::Down, Screen({-0.3f, 0.2f, -0.6f}));
    Frames();
    EXPECT_TRUE(Active(0));
    EXPECT_FALSE(Active(1));
    EXPECT_TRUE(Active(2));
    Frames(5);  // standing still keeps the press
    EXPECT_TRUE(Active(0));
    Input::Inject(1, PointerAction::Move, Screen({0.3f, -0.2f, -0.6f}));  // slides onto it: still nothing
    Input::Inject(0, PointerAction::Move, Screen({2.5f, 0, -0.6f}));     // slides off: stops
    Frames();
    EXPECT_FALSE(Active(0));
    EXPECT_FALSE(Active(1));
    EXPECT_TRUE(Active(2));
    Input::Inject(0, PointerAction::Up, Screen({2.5f, 0, -0.6f}));  // lifting it later is harmless
    Input::Inject(2, PointerAction::Up, Screen({-0.3f, 0.2f, -0.6f}));
    Frames();
    EXPECT_EQ(opt->GetTouchCount(), 0);
}

TEST_F(SqueezeRoutersTest, FifthFingerIsRefusedAndTheOthersPress) {
    LogCapture log;
    stick->transform().SetPosition(kOut + Vec3(3, 0, 0));  // out of the fingers' way
    for (int id = 0; id < 5; ++id) Input::Inject(id, PointerAction::Down, Screen({-0.3f + 0.15f * float(id), 0.13f, -0.6f}));
    Frames();
    EXPECT_EQ(opt->GetTouchCount(), 4);
    EXPECT_EQ(log.Count(LogLevel::Warning, "Can't add touch with id more than 4"), 1);
    Input::Inject(4, PointerAction::Up, Screen({0.3f, 0.13f, -0.6f}));
    Frames();
    EXPECT_EQ(log.Count(LogLevel::Warning, "Can't stop touch with id more than 4"), 1);
    EXPECT_EQ(opt->GetTouchCount(), 4);
}

TEST_F(SqueezeRoutersTest, TouchOnTheInterfaceDoesNotPress) {
    const Vec2 onToy = Screen({0.f, 0.13f, -0.6f});
    Input::Inject(0, PointerAction::Down, {99.f, onToy.y});  // the toy is there, under a button
    Frames();
    ASSERT_NE(TouchController().GetHit({99.f, onToy.y}).first, nullptr);
    EXPECT_FALSE(Active(0));
}

TEST_F(SqueezeRoutersTest, FingersLostWithoutAnEndStopTheirPress) {
    Input::Inject(0, PointerAction::Down, Screen({0.2f, 0, -0.6f}));
    Frames();
    ASSERT_TRUE(Active(0));
    Input::Reset();  // the finger is gone, no end phase seen
    Frames();
    EXPECT_FALSE(Active(0));

    Input::Inject(1, PointerAction::Down, Screen({0.2f, 0, -0.6f}));
    Frames();
    ASSERT_TRUE(Active(1));
    world.SendApplicationFocus(false);
    EXPECT_FALSE(Active(1));
}

TEST_F(SqueezeRoutersTest, StickPressesSlotZeroWhileInsideAndAsksForACoinOnEachEntry) {
    stick->transform().SetPosition(kIn);
    Frames();
    EXPECT_EQ(coinRequests, 1);
    ASSERT_TRUE(Active(0));
    Frames(10);
    // Restarted at every step where its ray meets the toy: full strength, never dragged.
    const Touch t = opt->GetTouchFromJob(0);
    EXPECT_TRUE(t.isActive);
    EXPECT_EQ(t.pressureMult, 1.f);
    EXPECT_EQ(t.localCurrentPosition, t.localInitPosition);
    EXPECT_NEAR(t.localInitPosition.x, 0.3f, 0.02f);
    EXPECT_LT(t.localInitPosition.z, -0.3f);
    EXPECT_EQ(coinRequests, 1);
    stick->transform().SetPosition(kOut);
    Frames();
    EXPECT_FALSE(Active(0));
    stick->transform().SetPosition(kIn);
    Frames();
    EXPECT_EQ(coinRequests, 2);
}

TEST_F(SqueezeRoutersTest, StickWhoseRayMissesPressesNothingAndStopsSlotZero) {
    Input::Inject(0, PointerAction::Down, Screen({0.2f, 0, -0.6f}));  // finger 0 shares slot 0 with the stick
    Frames();
    ASSERT_TRUE(Active(0));
    stick->transform().SetEulerAngles({0, 0, 0});  // its back points away from the toy
    stick->transform().SetPosition(kIn);
    Frames();
    EXPECT_EQ(coinRequests, 1);
    EXPECT_TRUE(Active(0));  // entering with a miss starts nothing
    Frames();
    EXPECT_FALSE(Active(0));  // staying with a miss stops the slot
    EXPECT_NE(opt->GetTouchFromJob(0).localInitPosition, Vec3(0.f));  // never started at the origin
}

TEST_F(SqueezeRoutersTest, OtherCollidersStayingInsideStopSlotZero) {
    stick->tag = "Untagged";
    stick->transform().SetPosition(kIn);
    Input::Inject(0, PointerAction::Down, Screen({0.2f, 0, -0.6f}));
    Frames();
    EXPECT_EQ(coinRequests, 0);
    Frames();
    EXPECT_FALSE(Active(0));
}

}  // namespace
}  // namespace tb
