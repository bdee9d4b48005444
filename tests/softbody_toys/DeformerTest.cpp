/*
 * Runs the toy components that feed shaders or move objects inside small worlds, ticking frame by
 * frame and reading back what they leave behind. VertexDrawer is checked through queued draws,
 * Manipulator through the values on a shared material, and ManipulatorMouseControl through
 * injected pointer events that create and remove a Manipulator with its two objects. FurMover is
 * checked through the lifetime of its buffer, and MoveAndRotateObject through poses at known
 * times. Input, Screen and Graphics hold static state, so tests that use them reset or restore it
 * around their work.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "ToyTestSupport.h"
#include "assets/Shapes.h"
#include "platform/core/GameObject.h"
#include "platform/core/Input.h"
#include "platform/core/Random.h"
#include "platform/core/Screen.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/render/GraphicsBuffer.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "softbody/toys/FurMover.h"
#include "softbody/toys/Manipulator.h"
#include "softbody/toys/ManipulatorMouseControl.h"
#include "softbody/toys/MoveAndRotateObject.h"
#include "softbody/toys/VertexDrawer.h"

namespace tb::test {
namespace {

// ---- VertexDrawer ----

// Queues markers late in the frame, after the drawer has drawn: they are for
// the next frame, while this frame's markers still wait for the render.
struct LateQueuer : Component {
    VertexDrawer* drawer = nullptr;
    int points = 0;
    // Keeps counting across frames, so no two points of a test share an x and a marker showing
    // another point's value is noticed.
    float next = 1;
    void LateUpdate() override {
        for (int i = 0; i < points; ++i) drawer->AddPressure({next, 0, 0}, {0, 0, -1}), next += 1;
    }
};

class VertexDrawerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Graphics::ClearQueuedDraws();
        World::Construction build(world);
        GameObject& o = world.CreateObject("Marker");
        o.layer = 5;
        drawer = &o.AddComponent<VertexDrawer>();
        drawer->mesh = Shapes::Box();
        drawer->initMaterial = std::make_shared<Material>("Toy/Lit");
        drawer->mat = std::make_shared<Material>("Toy/Marker");
        queuer = &o.AddComponent<LateQueuer>();
        queuer->drawer = drawer;
    }
    void TearDown() override { Graphics::ClearQueuedDraws(); }
    // One frame; its draws as the render would see them.
    std::vector<QueuedDraw> Frame() {
        // Emptied before the tick rather than after it, so this frame's draws are still queued
        // while LateQueuer adds the next frame's points. That is the overlap in which a marker's
        // material must not be reused.
        Graphics::ClearQueuedDraws();
        world.Tick(1.f / 60.f);
        auto draws = Graphics::QueuedDraws();
        return {draws.begin(), draws.end()};
    }

    World world;
    VertexDrawer* drawer = nullptr;
    LateQueuer* queuer = nullptr;
};

TEST_F(VertexDrawerTest, EmptyQueueDrawsTheMeshOnceWithTheBaseMaterial) {
    for (int f = 0; f < 3; ++f) {
        const auto draws = Frame();
        ASSERT_EQ(draws.size(), 1u);
        EXPECT_EQ(draws[0].material, drawer->initMaterial);
        EXPECT_EQ(draws[0].mesh, drawer->mesh);
        // The marker object was never moved, so its matrix is the identity.
        EXPECT_EQ(draws[0].matrix, Mat4(1.f));
        EXPECT_EQ(draws[0].layer, 5);
    }
}

TEST_F(VertexDrawerTest, EachPointDrawsWithItsOwnValuesUntilTheFrameRenders) {
    queuer->points = 3;
    Frame();  // queues points 1, 2, 3
    for (int f = 0; f < 6; ++f) {
        // Three new points arrive per frame: pass 0 draws x = 1, 2, 3, pass 1 draws 4, 5, 6, and
        // pass 5 draws 16, 17, 18. The fourth draw is the mesh itself with the base material,
        // which comes first.
        const float first = 1.f + 3.f * float(f);
        const auto draws = Frame();  // draws the points queued last frame, queues three more
        ASSERT_EQ(draws.size(), 4u);
        EXPECT_EQ(draws[0].material, drawer->initMaterial);
        for (int k = 0; k < 3; ++k) {
            // Read after the next frame's points were queued, as the render reads them.
            EXPECT_EQ(draws[size_t(k + 1)].material->GetVector("_Position"), Vec4(first + float(k), 0, 0, 0));
            EXPECT_EQ(draws[size_t(k + 1)].material->GetVector("_Normal"), Vec4(0, 0, -1, 0));
            // Compares draws 1 with 2, 2 with 3 and 3 with 1, so the three markers are shown to be
            // pairwise different.
            EXPECT_NE(draws[size_t(k + 1)].material, draws[size_t(k == 2 ? 1 : k + 2)].material);
        }
        // These are the points LateQueuer has just added; the drawn ones have already left the
        // list.
        EXPECT_TRUE(drawer->vertexData.size() == 3u);
    }
    // Three drawn while three more wait: the pool holds no more than that.
    EXPECT_EQ(drawer->markerMaterialCount(), 6);
}

TEST_F(VertexDrawerTest, PointsQueuedBetweenFramesReuseTheLastFramesMarkers) {
    for (int f = 0; f < 5; ++f) {
        // Queued before the tick and drawn within it, so nothing is waiting when the frame ends.
        // Two materials are enough for all five frames, against six when queuing overlaps with
        // drawing.
        for (int k = 0; k < 2; ++k) drawer->AddPressure({float(k), 0, 0}, {0, 1, 0});
        EXPECT_EQ(Frame().size(), 3u);
    }
    EXPECT_EQ(drawer->markerMaterialCount(), 2);
    // The size is written into the marker's material when the point is queued, so it has to be set
    // before AddPressure and can be read without running a frame.
    drawer->SetSize(0.7f);
    drawer->AddPressure({}, {});
    EXPECT_FLOAT_EQ(drawer->vertexData[0].material->GetFloat("_DecalSize"), 0.7f);
}

// ---- Manipulator ----

TEST(ManipulatorTest, AnchorPointLandsOnTheHandleForEveryRendererOfTheMaterial) {
    World world;
    auto shared = std::make_shared<Material>("Toy/Manipulation");
    MeshRenderer* renderers[2];
    for (int i = 0; i < 2; ++i) {
        GameObject& o = world.CreateObject("Clay" + std::to_string(i));
        o.AddComponent<MeshFilter>().SetSharedMesh(Shapes::Sphere(4, 8));
        renderers[i] = &o.AddComponent<MeshRenderer>();
        // Both renderers share one material, and the manipulator is given only the first. Writing
        // to the material itself reaches the second as well; writing to a private copy would not.
        renderers[i]->SetSharedMaterial(shared);
    }
    GameObject& anchor = world.CreateObject("Anchor");
    anchor.transform().SetPosition({1, 2, 3});
    // Rotation and scale on the anchor make the matrix more than a plain shift, yet it must still
    // take the anchor's own position (1, 2, 3) exactly to the handle at (-1, 0.5, 4).
    anchor.transform().SetEulerAngles({0, 40, 0});
    anchor.transform().SetLocalScale(Vec3(2.f));
    GameObject& handle = world.CreateObject("Handle");
    handle.transform().SetPosition({-1, 0.5f, 4});
    auto& m = world.CreateObject("Pull").AddComponent<Manipulator>();
    m.Anchor = &anchor;
    m.Handle = &handle;
    m.Renderer = renderers[0];
    m.Hardness = 0.25f;
    m.Radius = 1.5f;
    world.Tick(0.02f);

    for (MeshRenderer* r : renderers) {
        const auto& mat = *r->sharedMaterial();
        const Mat4 t = mat.GetMatrix("_TransformationMatrix");
        const Vec3 moved = Vec3(t * Vec4(anchor.transform().position(), 1.f));
        EXPECT_NEAR(glm::distance(moved, handle.transform().position()), 0.f, 1e-5f);
        EXPECT_EQ(mat.GetVector("_AnchorPosition"), Vec4(1, 2, 3, 0));
        EXPECT_FLOAT_EQ(mat.GetFloat("_Hardness"), 0.25f);
        EXPECT_FLOAT_EQ(mat.GetFloat("_Radius"), 1.5f);
    }
    // Without its handle it does nothing: the last values stay.
    const Mat4 before = shared->GetMatrix("_TransformationMatrix");
    world.DestroyImmediate(handle);
    // Moving the anchor makes a skipped update visible: if the component still ran, both the
    // matrix and _AnchorPosition would change.
    anchor.transform().SetPosition({9, 9, 9});
    world.Tick(0.02f);
    EXPECT_EQ(shared->GetMatrix("_TransformationMatrix"), before);
    EXPECT_EQ(shared->GetVector("_AnchorPosition"), Vec4(1, 2, 3, 0));
}

// ---- ManipulatorMouseControl ----

class MouseControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        Input::Reset();
        // The screen size is static and shared by the whole test program, so it is saved here and
        // put back in TearDown.
        savedW_ = Screen::Width();
        savedH_ = Screen::Height();
        Screen::SetSize(400, 800);
        world.AddSystem(std::make_unique<InputSystem>());
        world.AddSystem(std::make_unique<PhysicsWorld>());
        World::Construction build(world);
        GameObject& cam = world.CreateObject("Main Camera");
        cam.tag = "MainCamera";
        cam.AddComponent<Camera>();
        control = &cam.AddComponent<ManipulatorMouseControl>();
        GameObject& clay = world.CreateObject("Clay");
        clay.transform().SetPosition({0, 0, 5});
        clay.AddComponent<SphereCollider>();
        GameObject& look = world.CreateObject("Look", &clay.transform());  // the renderer is a child's
        look.AddComponent<MeshFilter>().SetSharedMesh(Shapes::Sphere(4, 8));
        look.AddComponent<MeshRenderer>().SetSharedMaterial(std::make_shared<Material>("Toy/Manipulation"));
        GameObject& bare = world.CreateObject("Bare");  // a collider and nothing drawn
        bare.transform().SetPosition({2, 0, 5});
        bare.AddComponent<BoxCollider>();
    }
    void TearDown() override {
        Input::Reset();
        Screen::SetSize(savedW_, savedH_);
    }
    // Ticks after each injected event, so a press, a move and a release each get a frame of their
    // own.
    void Pointer(PointerAction a, Vec2 p) {
        Input::Inject(0, a, p);
        world.Tick(0.02f);
    }
    Vec2 ScreenOf(Vec3 world) const { return Vec2(Camera::main()->WorldToScreenPoint(world)); }
    // Destroyed objects can still be in the world's list, so they are skipped rather than counted
    // as left over.
    int Count(std::string_view name) const {
        int n = 0;
        for (auto& o : world.objects())
            if (!o->isDestroyed() && o->name == name) ++n;
        return n;
    }

    World world;
    ManipulatorMouseControl* control = nullptr;
    int savedW_ = 0, savedH_ = 0;
};

TEST_F(MouseControlTest, DragPullsTheHandleOneUnitPerHundredPixelsAndReleaseCleansUp) {
    const Vec2 centre = ScreenOf({0, 0, 5});
    Pointer(PointerAction::Down, centre);
    ASSERT_TRUE(control->_dragging);
    GameObject* handle = control->_manipulatorHandle.Get();
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(handle->name, "MouseHandle");
    EXPECT_EQ(control->_manipulatorAnchor.Get()->name, "MouseAnchor");
    const Vec3 start = handle->transform().position();
    EXPECT_NEAR(start.z, 4.5f, 1e-3f);  // the sphere's front, radius 0.5
    Manipulator* m = control->_manipulator.Get();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->Renderer.Get()->gameObject().name, "Look");
    EXPECT_FLOAT_EQ(m->Radius, 1.f);
    EXPECT_FLOAT_EQ(m->Hardness, 0.1f);

    Pointer(PointerAction::Move, centre + Vec2(100, 0));
    // Positions are absolute, so this event adds only the 50 pixels downwards. The total drag of
    // (100, -50) pixels gives (1, -0.5) units, and z stays at the depth where the drag began.
    Pointer(PointerAction::Move, centre + Vec2(100, -50));
    const Vec3 moved = handle->transform().position() - start;
    EXPECT_NEAR(moved.x, 1.f, 1e-4f);
    EXPECT_NEAR(moved.y, -0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(moved.z, 0.f);

    Pointer(PointerAction::Up, centre + Vec2(100, -50));
    world.Tick(0.02f);
    EXPECT_FALSE(control->_dragging);
    EXPECT_EQ(Count("MouseAnchor") + Count("MouseHandle"), 0);
    EXPECT_EQ(control->gameObject().GetComponent<Manipulator>(), nullptr);
}

TEST_F(MouseControlTest, PressOnNothingOrOnAnUndrawnColliderStartsNoDrag) {
    // The first point is near the screen's corner, away from both colliders. The second hits Bare,
    // whose collider has no renderer on it or below it for a Manipulator to work on.
    for (Vec2 p : {Vec2(5, 5), ScreenOf({2, 0, 5})}) {
        Pointer(PointerAction::Down, p);
        EXPECT_FALSE(control->_dragging);
        EXPECT_EQ(Count("MouseAnchor"), 0);
        Pointer(PointerAction::Up, p);
    }
}

TEST_F(MouseControlTest, PressAfterALostReleaseEndsTheOldDragFirst) {
    const Vec2 centre = ScreenOf({0, 0, 5});
    Pointer(PointerAction::Down, centre);
    // The reset drops the pointer without an Up event, so the control still believes it is
    // dragging. Unless the next press ends that drag first, a second anchor, handle and
    // Manipulator would join the old ones.
    Input::Reset();  // focus lost: the release never comes
    world.Tick(0.02f);
    Pointer(PointerAction::Down, centre);
    world.Tick(0.02f);
    EXPECT_TRUE(control->_dragging);
    EXPECT_EQ(Count("MouseAnchor"), 1);
    EXPECT_EQ(Count("MouseHandle"), 1);
    EXPECT_EQ(control->gameObject().GetComponents<Manipulator>().size(), 1u);
}

// ---- FurMover ----

TEST(FurMoverTest, BufferOfTwoRecordsPerVertexLivesWhileEnabled) {
    World world;
    // Write targets are static, so one left bound by another test would break the checks for an
    // empty slot.
    Graphics::ClearRandomWriteTargets();
    GameObject& bare = world.CreateObject("Bare");
    auto& none = bare.AddComponent<FurMover>();
    EXPECT_EQ(none._buffer, nullptr);  // no mesh: no buffer
    none.SetEnabled(false);
    EXPECT_EQ(Graphics::RandomWriteTarget(FurMover::kSlot), nullptr);

    GameObject& ball = world.CreateObject("Ball");
    const auto mesh = Shapes::Sphere(4, 8);
    ball.AddComponent<MeshFilter>().SetSharedMesh(mesh);
    auto& renderer = ball.AddComponent<MeshRenderer>();
    renderer.SetSharedMaterials({std::make_shared<Material>("Toy/Lit"), std::make_shared<Material>("Toy/Lit")});
    auto& fur = ball.AddComponent<FurMover>();
    ASSERT_NE(fur._buffer, nullptr);
    // A second reference keeps the object alive after the component lets go of it, so that IsValid
    // can be asked once the component is disabled.
    const auto buffer = fur._buffer;
    EXPECT_EQ(buffer->count(), 2 * mesh->vertexCount());
    EXPECT_EQ(buffer->stride(), 40);
    EXPECT_EQ(Graphics::RandomWriteTarget(FurMover::kSlot), buffer);
    for (const auto& m : renderer.materials()) EXPECT_EQ(m->GetBuffer("_Buffer"), buffer);
    EXPECT_EQ(renderer.sharedMaterials()[0]->GetBuffer("_Buffer"), buffer);  // the object's own copies

    fur.SetEnabled(false);
    EXPECT_FALSE(buffer->IsValid());
    EXPECT_EQ(fur._buffer, nullptr);
    EXPECT_EQ(Graphics::RandomWriteTarget(FurMover::kSlot), nullptr);

    // A slot taken over by another buffer is left to its new owner.
    fur.SetEnabled(true);
    // Takes the slot while the component is still enabled. On disabling, the component may clear
    // the slot only if its own buffer is bound there; otherwise it would unbind someone else's.
    auto other = std::make_shared<GraphicsBuffer>(GraphicsBufferTarget::Structured, 1, 40);
    Graphics::SetRandomWriteTarget(FurMover::kSlot, other);
    fur.SetEnabled(false);
    EXPECT_EQ(Graphics::RandomWriteTarget(FurMover::kSlot), other);
    Graphics::ClearRandomWriteTargets();
}

// ---- MoveAndRotateObject ----

struct PathCase {
    float t;
    Vec3 offset;     // for amplitude 0.3 on every axis
    float turned;    // degrees from the start rotation at 180 per second
};
class MoveAndRotatePathTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(MoveAndRotatePathTest, FollowsTheLoopAndTurnsWithGameTime) {
    const PathCase c = GetParam();
    World world;
    // Every case time is a whole number of these frames: 0.25 takes one tick and 3 takes twelve.
    // The small margin in the loop condition keeps rounding from adding a tick.
    world.SetFixedFrameTime(0.25f);
    Random::Seed(7);
    GameObject& o = world.CreateObject("FurBall");
    o.transform().SetPosition({1, 2, 3});
    auto& mover = o.AddComponent<MoveAndRotateObject>();
    mover.scale = Vec3(0.3f);
    while (Time::time() + 1e-4 < c.t) world.Tick(0.25f);
    EXPECT_NEAR(glm::distance(o.transform().position(), Vec3(1, 2, 3) + c.offset), 0.f, 1e-4f);
    // Angle gives only the size of the turn, so the expected value does not depend on the axis. It
    // lies between 0 and 180 degrees: at 180 per second, 2 seconds make a full turn and read 0,
    // and 3 seconds make 540 and read 180.
    EXPECT_NEAR(Quaternion::Angle(o.transform().rotation(), Quaternion::Identity()), c.turned, 0.05f);
    EXPECT_LE(glm::length(mover.axis_), 1.f);
}

// The offsets follow 0.3 * sin(90t) on x, 0.3 * cos(36t) on y and 0.3 * cos(54t) on z, in degrees
// with t in seconds. At t = 1 that is 0.3, 0.3 * 0.809017 = 0.242705 and 0.3 * 0.587785 =
// 0.176336. The three rates differ, so a swapped axis shows up.
INSTANTIATE_TEST_SUITE_P(Times, MoveAndRotatePathTest,
                         ::testing::Values(PathCase{0.25f, {0.114805f, 0.296307f, 0.291711f}, 45},
                                           PathCase{1.f, {0.3f, 0.242705f, 0.176336f}, 180},
                                           PathCase{2.f, {0.f, 0.092705f, -0.092705f}, 0},
                                           PathCase{3.f, {-0.3f, -0.092705f, -0.285317f}, 180}));

}  // namespace
}  // namespace tb::test
