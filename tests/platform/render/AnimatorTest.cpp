/*
 * Plays short hand-made clips on a small toy and checks the poses, events, state changes and
 * warnings that come out. The fixture builds a controller with a one-shot and a looping clip, then
 * a toy with a child object, a component that counts event calls, and the animator. A test calls
 * Play() and advances time with Frames(), at 0.1 s a frame, so a frame count reads directly as
 * tenths of a second on the clip. Tests add further states to the shared controller when they need
 * them.
 */
#include "platform/render/Animator.h"

#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/render/AnimationClip.h"
#include "platform/render/Mesh.h"
#include "platform/render/SkinnedMeshRenderer.h"

namespace tb {
namespace {

// Counts the calls of its "Landing" operation, as the dog toy's end event does.
struct Lander : Component {
    int landings = 0;
    void Awake() override {
        // The name registered here is what a clip event has to carry to reach this counter.
        RegisterOperation("Landing", [this] { ++landings; });
    }
};

class AnimatorTest : public ::testing::Test {
protected:
    World world;
    GameObject* toy = nullptr;
    Animator* animator = nullptr;
    Lander* lander = nullptr;
    std::shared_ptr<AnimatorController> controller = std::make_shared<AnimatorController>();

    void SetUp() override {
        world.SetFixedFrameTime(0.1f);
        auto jump = std::make_shared<AnimationClip>();
        jump->name = "Jump";
        jump->length = 1.0f;
        // The first argument names the child that the track moves. The child rises to 2 at half
        // time and is back at 0 at the end.
        jump->tracks.push_back(AnimationTrack::Position("Body", {{0, {0, 0, 0}}, {0.5f, {0, 2, 0}}, {1, {0, 0, 0}}}));
        // An empty path means the object that carries the animator, here the toy itself.
        jump->tracks.push_back(AnimationTrack::Rotation("", {{0, {0, 0, 0}}, {1, {0, 90, 0}}}));
        // Placed exactly at the clip's length, so it has to fire on the very frame that ends the
        // clip.
        jump->events.push_back({1.0f, "Landing"});
        controller->AddState("Jump", jump);
        auto wag = std::make_shared<AnimationClip>();
        wag->name = "Wag";
        wag->length = 0.4f;
        wag->loop = true;
        // An event at time 0 belongs to the start of a pass, so it fires on the first frame and
        // again after each wrap.
        wag->events.push_back({0.0f, "Landing"});
        wag->tracks.push_back(AnimationTrack::Scale("Body", {{0, {1, 1, 1}}, {0.4f, {2, 2, 2}}}));
        controller->AddState("Wag", wag);

        toy = &world.CreateObject("Dog");
        // The tracks look this object up by name, and body() dereferences the result of Find(), so
        // the name must stay in step with both.
        world.CreateObject("Body", &toy->transform());
        lander = &toy->AddComponent<Lander>();
        animator = &toy->AddComponent<Animator>();
        animator->controller = controller;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Tick(0.1f);
    }
    Transform& body() { return *toy->transform().Find("Body"); }
};

TEST_F(AnimatorTest, EndEventCallsItsOperationOnce) {
    animator->Play("Jump");
    // Stops at t = 0.9, one frame short of the event at 1.0.
    Frames(9);
    EXPECT_EQ(lander->landings, 0);
    Frames(1);
    EXPECT_EQ(lander->landings, 1);
    Frames(20);  // the clip has ended and holds its last pose
    EXPECT_EQ(lander->landings, 1);
    animator->Play("Jump");
    // Runs to t = 1.2, past the end, yet the second play adds just one landing.
    Frames(12);
    EXPECT_EQ(lander->landings, 2);
}

TEST_F(AnimatorTest, TracksMoveAndTurnTheirObjects) {
    animator->Play("Jump");
    // At t = 0.5 the child is at its middle key, and the toy is halfway from 0 to 90 degrees.
    Frames(5);
    EXPECT_NEAR(body().localPosition().y, 2.0f, 1e-4f);
    EXPECT_NEAR(toy->transform().localEulerAngles().y, 45.0f, 1e-2f);
    Frames(5);
    EXPECT_NEAR(body().localPosition().y, 0.0f, 1e-4f);
    EXPECT_NEAR(toy->transform().localEulerAngles().y, 90.0f, 1e-2f);
}

TEST_F(AnimatorTest, LoopingClipFiresItsEventEveryPass) {
    animator->Play("Wag");
    Frames(1);  // t = 0.1: the event at 0 fired on the first step
    EXPECT_EQ(lander->landings, 1);
    Frames(10);  // to t = 1.1: passes start at 0.4 and 0.8
    EXPECT_EQ(lander->landings, 3);
    // At t = 1.1 the third pass, begun at 0.8, is 0.3 s old, so the scale is 1 + 0.3 / 0.4 = 1.75.
    EXPECT_NEAR(body().localScale().x, 1.0f + 0.3f / 0.4f, 1e-3f);
}

TEST_F(AnimatorTest, DisabledAnimatorStandsStill) {
    animator->Play("Jump");
    Frames(2);
    animator->SetEnabled(false);
    const float y = body().localPosition().y;
    // Twice the clip's length: an animator still running would have reached the landing event.
    Frames(20);
    EXPECT_EQ(body().localPosition().y, y);
    EXPECT_EQ(lander->landings, 0);
    // Enabled again and asked to play: starts over.
    animator->SetEnabled(true);
    animator->Play("Jump");
    Frames(10);
    EXPECT_EQ(lander->landings, 1);
}

TEST_F(AnimatorTest, PlayWhileDisabledStartsWhenEnabled) {
    animator->SetEnabled(false);
    animator->Play("Jump");
    Frames(3);
    // The request is only remembered while the animator is disabled; the three frames leave the
    // pose alone.
    EXPECT_EQ(body().localPosition().y, 0.0f);
    animator->SetEnabled(true);
    // The remembered state is current as soon as the animator is enabled, before another frame
    // runs.
    EXPECT_EQ(animator->currentState(), "Jump");
    Frames(10);
    EXPECT_EQ(lander->landings, 1);
}

TEST_F(AnimatorTest, UnknownStateAndEventWithoutReceiverAreReported) {
    LogCapture log;
    // The echo setting is shared by the whole program, so it is switched back before the checks.
    // The capture still receives the warnings in between.
    Log::SetEchoToStderr(false);
    animator->Play("Fly");
    EXPECT_EQ(animator->currentState(), "");
    auto bark = std::make_shared<AnimationClip>();
    bark->name = "Bark";
    bark->length = 0.2f;
    // No component registers an operation of this name, so the event finds nobody to call.
    bark->events.push_back({0.1f, "Woof"});
    controller->AddState("Bark", bark);
    animator->Play("Bark");
    Frames(3);
    Log::SetEchoToStderr(true);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Animator on 'Dog': no state named 'Fly'"));
    // Three frames go past both the event at 0.1 and the end at 0.2, so a count of 1 shows that
    // the ended clip does not repeat the warning.
    EXPECT_EQ(log.Count(LogLevel::Warning, "AnimationEvent 'Woof' on animation 'Bark' has no receiver"), 1);
}

TEST_F(AnimatorTest, BlendShapeTrackDrivesTheSkinnedRenderer) {
    auto mesh = std::make_shared<Mesh>("lid");
    const glm::vec3 v[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    mesh->SetVertices(v);
    // Offsets from the base vertices, not positions: only the third vertex moves, by 1 along z.
    const glm::vec3 open[] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 1}};
    mesh->AddBlendShape("open", open);
    auto& skin = body().gameObject().AddComponent<SkinnedMeshRenderer>();
    skin.SetSharedMesh(mesh);
    auto clip = std::make_shared<AnimationClip>();
    clip->name = "Open";
    clip->length = 0.5f;
    // The 0 is the index of the shape, the first one added to the mesh. Weights run up to 100,
    // which is reached at the last key after five frames.
    clip->tracks.push_back(AnimationTrack::BlendShape("Body", 0, {{0, 0}, {0.5f, 100}}));
    controller->AddState("Open", clip);
    animator->Play("Open");
    Frames(5);
    EXPECT_FLOAT_EQ(skin.GetBlendShapeWeight(0), 100);
}

TEST_F(AnimatorTest, StateWithANextStateGoesOnWhenItEnds) {
    // Reuses the jump clip under a second name; the last argument is the state to go on to. The
    // change happens on the tenth frame, the one that reaches the clip's length.
    controller->AddState("JumpThenWag", controller->FindState("Jump")->clip, "Wag");
    animator->Play("JumpThenWag");
    Frames(10);
    EXPECT_EQ(animator->currentState(), "Wag");
}

TEST_F(AnimatorTest, DefaultStateStartsWhenTheAnimatorIsEnabled) {
    controller->defaultState = "Wag";
    animator->SetEnabled(false);
    // The animator was already enabled in SetUp(), before the default state was set, so it has to
    // be switched off and on to start it.
    animator->SetEnabled(true);
    EXPECT_EQ(animator->currentState(), "Wag");
}

}  // namespace
}  // namespace tb
