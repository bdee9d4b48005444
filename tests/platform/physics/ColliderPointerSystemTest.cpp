#include "platform/physics/ColliderPointerSystem.h"

#include <gtest/gtest.h>

#include "PhysicsScene.h"
#include "platform/core/Input.h"

namespace tb {
namespace {

// Writes down the pointer events its object receives.
struct PointerLog : Component {
    std::vector<std::string> lines;
    void OnPointerDown() override { lines.push_back("down"); }
    void OnPointerDrag() override { lines.push_back("drag"); }
    void OnPointerUp() override { lines.push_back("up"); }
};

class ColliderPointerSystemTest : public ::testing::Test, public PhysicsScene {
protected:
    bool uiTakesPress = false;
    ColliderPointerSystem* pointer = nullptr;
    // A toy in front of the camera and a wall far to the side.
    GameObject& toy = Box("Toy", {1, 1, 0});
    PointerLog& toyLog = toy.AddComponent<PointerLog>();
    GameObject& wall = Box("Wall", {9, 9, 0});
    PointerLog& wallLog = wall.AddComponent<PointerLog>();

    void SetUp() override {
        Input::Reset();
        // The input system runs first in the frame; the pointer system after the physics.
        world.AddSystem(std::make_unique<InputSystem>());
        // A camera looking along +z: 100 pixels to a unit, from z = -10.
        auto ray = [](Vec2 p) { return std::optional<Ray>(Ray({p.x / 100, p.y / 100, -10}, {0, 0, 1})); };
        pointer = &world.AddSystem(std::make_unique<ColliderPointerSystem>(ray, [this] { return uiTakesPress; }));
    }
    void TearDown() override { Input::Reset(); }

    void Frame() { world.Tick(1.f / 60.f); }
    void Press(Vec2 at) { Input::Inject(0, PointerAction::Down, at); }
    void Move(Vec2 to) { Input::Inject(0, PointerAction::Move, to); }
    void Release(Vec2 at) { Input::Inject(0, PointerAction::Up, at); }
};

TEST_F(ColliderPointerSystemTest, TapCallsPressThenRelease) {
    Press({100, 100});
    Release({100, 100});
    Frame();
    EXPECT_EQ(toyLog.lines, std::vector<std::string>{"down"});
    EXPECT_EQ(pointer->pressedObject(), &toy);
    Frame();
    EXPECT_EQ(toyLog.lines, (std::vector<std::string>{"down", "up"}));
    EXPECT_EQ(pointer->pressedObject(), nullptr);
    Frame();
    EXPECT_EQ(toyLog.lines.size(), 2u);
    EXPECT_TRUE(wallLog.lines.empty());
}

TEST_F(ColliderPointerSystemTest, HeldPressDragsEveryFrameAndReleasesWhereverThePointerIs) {
    Press({120, 80});
    Frame();
    Frame();
    Move({500, 500});
    Frame();
    Move({900, 900});  // over the wall now
    Frame();
    Release({900, 900});
    Frame();
    EXPECT_EQ(toyLog.lines, (std::vector<std::string>{"down", "drag", "drag", "drag", "up"}));
    EXPECT_TRUE(wallLog.lines.empty());
}

TEST_F(ColliderPointerSystemTest, PressTakenByTheInterfaceReachesNoCollider) {
    uiTakesPress = true;
    Press({100, 100});
    Frame();
    uiTakesPress = false;  // the interface lets go; this press still belongs to it
    Frame();
    Release({100, 100});
    Frame();
    EXPECT_TRUE(toyLog.lines.empty());

    Press({100, 100});
    Frame();
    EXPECT_EQ(toyLog.lines, std::vector<std::string>{"down"});
}

TEST_F(ColliderPointerSystemTest, ReleaseArrivesEvenWhenThePressedColliderWasSwitchedOff) {
    // As the dog toy does: it switches its collider off on a press.
    Press({100, 100});
    Frame();
    toy.GetComponent<BoxCollider>()->SetEnabled(false);
    Frame();
    Release({100, 100});
    Frame();
    EXPECT_EQ(toyLog.lines, (std::vector<std::string>{"down", "drag", "up"}));
    // Off, it can no longer be pressed.
    Press({100, 100});
    Frame();
    EXPECT_EQ(toyLog.lines.size(), 3u);
}

TEST_F(ColliderPointerSystemTest, PressOnNothingOrOnIgnoredLayersDoesNothing) {
    Press({500, 100});
    Frame();
    Release({500, 100});
    Frame();
    toy.layer = Layers::kIgnoreRaycast;
    Press({100, 100});
    Frame();
    Release({100, 100});
    Frame();
    EXPECT_TRUE(toyLog.lines.empty());
    EXPECT_TRUE(wallLog.lines.empty());
}

TEST_F(ColliderPointerSystemTest, TheNearestColliderTakesThePressAndAllItsComponentsHearIt) {
    GameObject& front = Box("Front", {1, 1, -3});
    PointerLog& first = front.AddComponent<PointerLog>();
    PointerLog& second = front.AddComponent<PointerLog>();
    Press({100, 100});
    Frame();
    EXPECT_EQ(first.lines, std::vector<std::string>{"down"});
    EXPECT_EQ(second.lines, std::vector<std::string>{"down"});
    EXPECT_TRUE(toyLog.lines.empty());
}

TEST_F(ColliderPointerSystemTest, DestroyedPressedObjectHearsNothingMore) {
    Press({100, 100});
    Frame();
    world.Destroy(toy);
    Frame();  // it still drags in the frame it is destroyed at the end of
    Release({100, 100});
    Frame();
    EXPECT_EQ(pointer->pressedObject(), nullptr);
    Press({900, 900});
    Frame();
    EXPECT_EQ(wallLog.lines, std::vector<std::string>{"down"});
}

}  // namespace
}  // namespace tb
