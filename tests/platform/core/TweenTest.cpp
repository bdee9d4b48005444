/*
 * Tests the tween system from outside: the Tweens functions create tweens, a TweenManager steps
 * them on each world tick, and a TweenHandle changes or inspects one later. Times are chosen as
 * whole numbers of ticks at 60 frames a second, so results can be worked out per frame. The first
 * groups cover values: curves, start values, properties, rotations and loops. The later ones cover
 * lifetime: pausing, killing, destroyed targets or owners, scene loads, and callbacks that change
 * tweens while these are being stepped. The tween behind a handle may end at any step, so a handle
 * must stay usable after that.
 */
#include "platform/core/Tweens.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "platform/core/TweenManager.h"
#include "platform/core/World.h"

namespace tb {
namespace {

constexpr float kFrame = 1.f / 60.f;

void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// Degrees between two rotations.
float Off(Quat a, Quat b) { return Quaternion::Angle(a, b); }

// A component whose fields a number tween drives, as the loading bar's does.
struct Bar : Component {
    float FillValue = 0;
    float shown = -1;
    int completions = 0;
};

class TweenTest : public ::testing::Test {
protected:
    World world;
    // Must stay below world, since members are initialised in the order they are declared and this
    // one adds itself to that world. The world owns the manager; this is only a reference to it.
    TweenManager& manager = world.AddSystem(std::make_unique<TweenManager>());
    // Raised after each tick. A callback that runs inside a tick still sees the old count, which
    // is why the tests record ticks + 1 as the current frame.
    int ticks = 0;

    void SetUp() override { world.SetFixedFrameTime(kFrame); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            world.Tick(kFrame);
            ++ticks;
        }
    }
    // Makes a root object, so its world and local positions are the same.
    Transform& Make(const std::string& name, Vec3 position = Vec3(0.f)) {
        Transform& t = world.CreateObject(name).transform();
        t.SetPosition(position);
        return t;
    }
};

// ---- Timing and curves ----

TEST_F(TweenTest, MoveEndsOnItsLastFrameWithTheDefaultCurve) {
    Transform& t = Make("ingredient");
    int completedAt = -1;
    Tweens::Move(t, Vec3(10, 0, 0), 1.f).OnComplete([&] { completedAt = ticks + 1; });
    Frames(30);
    EXPECT_NEAR(t.position().x, 7.5f, 1e-3f);  // OutQuad is three quarters of the way at half time
    Frames(29);
    // After 59 of the 60 frames the tween may be neither complete nor at its end.
    EXPECT_EQ(completedAt, -1);
    EXPECT_LT(t.position().x, 10.f);
    Frames(1);
    EXPECT_EQ(completedAt, 60);
    EXPECT_EQ(t.position(), Vec3(10, 0, 0));  // exactly on the end
    // A finished tween leaves the manager at the end of the same step and does not linger until
    // the next.
    EXPECT_EQ(manager.activeCount(), 0);
}

TEST_F(TweenTest, DefaultCurveIsSettableAndOnlyAffectsTweensWithoutTheirOwn) {
    EXPECT_EQ(Tweens::DefaultEase(), Ease::OutQuad);
    Tweens::SetDefaultEase(Ease::Linear);
    EXPECT_EQ(Tweens::DefaultEase(), Ease::Linear);
    Transform& a = Make("a");
    Transform& b = Make("b");
    Tweens::MoveX(a, 10, 1);
    Tweens::MoveX(b, 10, 1).SetEase(Ease::InCubic);
    Frames(30);
    EXPECT_NEAR(a.position().x, 5.f, 1e-3f);
    // InCubic at half time is 0.5^3 = 0.125 of the way, so 1.25 of 10. The tween with its own
    // curve has ignored the new default.
    EXPECT_NEAR(b.position().x, 1.25f, 1e-3f);
}

TEST_F(TweenTest, OnUpdateRunsEveryStepIncludingTheLastThenOnComplete) {
    Transform& t = Make("button");
    std::vector<std::string> calls;
    Tweens::ScaleX(t, 1.1f, 0.2f)
        .OnUpdate([&] { calls.push_back("update"); })
        .OnComplete([&] { calls.push_back("complete"); });
    // Runs 8 frames longer than the tween needs, so any callback after the completion would show
    // up in the count below.
    Frames(20);
    ASSERT_EQ(calls.size(), 13u);  // 12 frames of 0.2 s, then the completion
    EXPECT_EQ(calls[11], "update");
    EXPECT_EQ(calls[12], "complete");
}

TEST_F(TweenTest, DelayWaitsBeforeStartingAndReadingStartValues) {
    Transform& t = Make("coin");
    Tweens::MoveX(t, 10, 0.5f).SetEase(Ease::Linear).SetDelay(0.5f);
    Frames(29);
    EXPECT_EQ(t.position().x, 0.f);
    t.SetPosition(Vec3(4, 0, 0));  // moved during the delay: the tween starts from here
    // One frame uses up the rest of the delay, then 15 of the 30 tween frames run: 4 + (10 - 4) *
    // 0.5 = 7.
    Frames(1 + 15);
    EXPECT_NEAR(t.position().x, 7.f, 1e-3f);
    Frames(15);
    EXPECT_EQ(t.position().x, 10.f);
}

// With no duration there is no fraction of time to compute, so the first step has to go straight
// to the end. The second frame shows that the completion is not repeated.
TEST_F(TweenTest, ZeroDurationEndsAtTheFirstStep) {
    Transform& t = Make("t");
    int completions = 0;
    Tweens::Move(t, Vec3(1, 2, 3), 0).OnComplete([&] { ++completions; });
    Frames(2);
    EXPECT_EQ(t.position(), Vec3(1, 2, 3));
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, NegativeDurationLogsAndCountsAsZero) {
    LogCapture log;
    Transform& t = Make("t");
    Tweens::MoveX(t, 5, -1);
    Frames(1);
    EXPECT_EQ(t.position().x, 5.f);
    // The exact text is compared, including the six decimals of the number.
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Tween: duration -1.000000 is not a time; using 0"));
}

// ---- Start values ----

TEST_F(TweenTest, StartValuesAreReadAtTheFirstStepNotWhenMade) {
    Transform& t = Make("jug", Vec3(0, 0, 0));
    Bar& bar = world.CreateObject("bar").AddComponent<Bar>();
    Tweens::Move(t, Vec3(10, 0, 0), 1).SetEase(Ease::Linear);
    Tweens::Float([&] { return bar.FillValue; }, [&](float v) { bar.FillValue = v; }, 1.f, 1.f, bar)
        .SetEase(Ease::Linear);
    // Both change after the tweens were made but before they step.
    t.SetPosition(Vec3(6, 0, 0));
    // Read at the first step, the start values give 6 + (10 - 6) * 0.5 = 8 and 0.5 + (1 - 0.5) *
    // 0.5 = 0.75 at half time. Values read at creation would give 5 and 0.5.
    bar.FillValue = 0.5f;
    Frames(30);
    EXPECT_NEAR(t.position().x, 8.f, 1e-3f);
    EXPECT_NEAR(bar.FillValue, 0.75f, 1e-4f);
}

TEST_F(TweenTest, ChainedTweenStartsWhereThePreviousEndedOnTheNextFrame) {
    Transform& t = Make("cap");
    int secondStartedAt = -1, secondDoneAt = -1;
    // The inner callbacks run long after this one has returned. They may hold references only to
    // variables of the test itself, not to anything local to this lambda.
    Tweens::MoveY(t, 4, 1).OnComplete([&] {
        Tweens::MoveX(t, 10, 1)
            .SetEase(Ease::Linear)
            .OnUpdate([&] {
                // Keeps the first frame only, as the update runs again on each later step.
                if (secondStartedAt < 0) secondStartedAt = ticks + 1;
            })
            .OnComplete([&] { secondDoneAt = ticks + 1; });
    });
    Frames(60);
    EXPECT_EQ(t.position(), Vec3(0, 4, 0));
    EXPECT_EQ(secondStartedAt, -1);  // made during the step: waits for the next frame
    Frames(30);
    EXPECT_EQ(secondStartedAt, 61);
    EXPECT_NEAR(t.position().x, 5.f, 1e-3f);
    EXPECT_EQ(t.position().y, 4.f);
    Frames(30);
    // The second move takes 60 frames counted from frame 61, so it ends on 120 with no frame lost
    // or skipped in between.
    EXPECT_EQ(secondDoneAt, 120);
}

// ---- Every property ----

struct PropertyCase {
    const char* name;
    // Starts the tween under test. It has to last 0.5 s, because the test checks half way after 15
    // frames and the end after 30.
    std::function<TweenHandle(Transform&)> start;
    std::function<Vec3(const Transform&)> read;
    // The whole vector expected at the end. For a tween of one coordinate the other two hold their
    // starting values, which shows that they were left alone.
    Vec3 end;
};
class TweenProperty : public TweenTest, public ::testing::WithParamInterface<PropertyCase> {};

TEST_P(TweenProperty, EndsOnTheValueAndLeavesTheRestAlone) {
    // Under a moved, turned and scaled parent, so world and local differ.
    Transform& parent = Make("parent", Vec3(1, 2, 3));
    parent.SetRotation(Quaternion::Euler(0, 90, 0));
    parent.SetLocalScale(Vec3(2.f));
    Transform& t = world.CreateObject("child", &parent).transform();
    t.SetLocalPosition(Vec3(1, 1, 1));
    t.SetLocalScale(Vec3(1, 2, 3));
    Vec3 before = GetParam().read(t);
    GetParam().start(t);
    Frames(15);
    Vec3 mid = GetParam().read(t);
    // Half way, the value must differ from both the start and the end. That rules out a tween that
    // does nothing or jumps, without tying the test to a curve.
    EXPECT_NE(mid, before);
    EXPECT_NE(mid, GetParam().end);
    Frames(15);
    // The looser tolerance allows for the rotation cases, which are read back as Euler angles
    // through the parent.
    ExpectNear(GetParam().read(t), GetParam().end, 2e-3f);
}

// Each row pairs a helper with the property it should change. The child starts at local position
// (1, 1, 1) and local scale (1, 2, 3), so ScaleX to 1.1 must end on (1.1, 2, 3).
INSTANTIATE_TEST_SUITE_P(
    Helpers, TweenProperty,
    ::testing::Values(
        PropertyCase{"Move", [](Transform& t) { return Tweens::Move(t, Vec3(5, 6, 7), 0.5f); },
                     [](const Transform& t) { return t.position(); }, Vec3(5, 6, 7)},
        // Starting world position of the child: (1,2,3) + Ry(90) * (2,2,2) = (3, 4, 1).
        PropertyCase{"MoveX", [](Transform& t) { return Tweens::MoveX(t, 10, 0.5f); },
                     [](const Transform& t) { return t.position(); }, Vec3(10, 4, 1)},
        PropertyCase{"MoveY", [](Transform& t) { return Tweens::MoveY(t, 10, 0.5f); },
                     [](const Transform& t) { return t.position(); }, Vec3(3, 10, 1)},
        PropertyCase{"MoveZ", [](Transform& t) { return Tweens::MoveZ(t, 0, 0.5f); },
                     [](const Transform& t) { return t.position(); }, Vec3(3, 4, 0)},
        PropertyCase{"LocalMove", [](Transform& t) { return Tweens::LocalMove(t, Vec3(-1.95f, 1.81f, 3.53f), 0.5f); },
                     [](const Transform& t) { return t.localPosition(); }, Vec3(-1.95f, 1.81f, 3.53f)},
        PropertyCase{"LocalMoveX", [](Transform& t) { return Tweens::LocalMoveX(t, 4, 0.5f); },
                     [](const Transform& t) { return t.localPosition(); }, Vec3(4, 1, 1)},
        PropertyCase{"LocalMoveY", [](Transform& t) { return Tweens::LocalMoveY(t, 4, 0.5f); },
                     [](const Transform& t) { return t.localPosition(); }, Vec3(1, 4, 1)},
        PropertyCase{"LocalMoveZ", [](Transform& t) { return Tweens::LocalMoveZ(t, 4, 0.5f); },
                     [](const Transform& t) { return t.localPosition(); }, Vec3(1, 1, 4)},
        PropertyCase{"ScaleUniform", [](Transform& t) { return Tweens::Scale(t, 0.1f, 0.5f); },
                     [](const Transform& t) { return t.localScale(); }, Vec3(0.1f)},
        PropertyCase{"ScalePerAxis", [](Transform& t) { return Tweens::Scale(t, Vec3(10, 2, 10), 0.5f); },
                     [](const Transform& t) { return t.localScale(); }, Vec3(10, 2, 10)},
        PropertyCase{"ScaleX", [](Transform& t) { return Tweens::ScaleX(t, 1.1f, 0.5f); },
                     [](const Transform& t) { return t.localScale(); }, Vec3(1.1f, 2, 3)},
        PropertyCase{"ScaleY", [](Transform& t) { return Tweens::ScaleY(t, 0.9f, 0.5f); },
                     [](const Transform& t) { return t.localScale(); }, Vec3(1, 0.9f, 3)},
        PropertyCase{"ScaleZ", [](Transform& t) { return Tweens::ScaleZ(t, 0, 0.5f); },
                     [](const Transform& t) { return t.localScale(); }, Vec3(1, 2, 0)},
        PropertyCase{"LocalRotate", [](Transform& t) { return Tweens::LocalRotate(t, Vec3(0, 0, 90), 0.5f); },
                     [](const Transform& t) { return t.localEulerAngles(); }, Vec3(0, 0, 90)},
        // The parent turns 90 about y, so a world turn to (0, 180, 0) is a local (0, 90, 0).
        PropertyCase{"Rotate", [](Transform& t) { return Tweens::Rotate(t, Vec3(0, 180, 0), 0.5f); },
                     [](const Transform& t) { return t.localEulerAngles(); }, Vec3(0, 90, 0)}),
    [](const ::testing::TestParamInfo<PropertyCase>& info) { return std::string(info.param.name); });

TEST_F(TweenTest, OneCoordinateTweensOnTheSameObjectRunSideBySide) {
    // The pop toy's lift: world y up and world z back at the same time.
    Transform& model = Make("Model", Vec3(1, 2, 3));
    Tweens::MoveY(model, 2.4f, 0.15f);
    Tweens::MoveZ(model, 2.f, 0.15f);
    // 0.15 s is 9 frames. If each tween wrote the whole position from its own start, the later one
    // would undo the y movement of the first; each may write only its own coordinate.
    Frames(9);
    ExpectNear(model.position(), Vec3(1, 2.4f, 2.f));
}

TEST_F(TweenTest, TheNewerOfTwoTweensOnOnePropertyWins) {
    // A release turns the ingredient back while its tilt is still running:
    // both write every frame, the newer one last, and both end on frame 60.
    Transform& t = Make("ingredient");
    Tweens::LocalRotate(t, Vec3(0, 0, 90), 1).SetEase(Ease::Linear);
    Frames(30);
    // The tilt gains 1.5 degrees a frame, so it stands at 31 * 1.5 = 46.5 when this tween reads
    // its start. Half of the way back to 0 leaves 23.25. The result rests on older tweens being
    // stepped before newer ones.
    Tweens::LocalRotate(t, Vec3(0, 0, 0), 0.5f).SetEase(Ease::Linear);
    Frames(15);
    // Its start was read on frame 31, after the tilt had stepped on to 46.5.
    EXPECT_NEAR(t.localEulerAngles().z, 23.25f, 0.01f);
    Frames(15);
    EXPECT_LT(Off(t.localRotation(), Quaternion::Identity()), 0.01f);
}

// ---- Rotation ----

TEST_F(TweenTest, RotationTakesTheShortestWay) {
    Transform& t = Make("stick");
    t.SetLocalEulerAngles(Vec3(0, 350, 0));
    // From 350 to 10 degrees it is 20 degrees through 0 or 340 the other way round. Blending the
    // plain angles would take the long way.
    Tweens::LocalRotate(t, Vec3(0, 10, 0), 1).SetEase(Ease::Linear);
    Frames(30);
    EXPECT_LT(Off(t.localRotation(), Quaternion::Identity()), 0.01f);  // through 0, not 180
    Frames(30);
    EXPECT_LT(Off(t.localRotation(), Quaternion::Euler(0, 10, 0)), 1e-3f);
}

TEST_F(TweenTest, RotationOvershootsWithABackCurve) {
    Transform& t = Make("t");
    // The blend between two rotations must not be clamped at 1: here it has to reach about 97.9
    // degrees before it swings back to 90.
    Tweens::LocalRotate(t, Vec3(0, 90, 0), 1).SetEase(Ease::OutBack);
    Frames(30);
    // OutBack is 1.0877 of the way at half time.
    EXPECT_NEAR(t.localEulerAngles().y, 90.f * 1.0876975f, 0.05f);
}

TEST_F(TweenTest, IncrementalLocalTurnsAddUp) {
    // The cauldron's swirl: 50 loops of a 30-degree local turn, 0.25 s each.
    Transform& water = Make("Water");
    int completions = 0;
    Vec3 finalAngles(0.f);
    // Declared before the tween is made so that the completion callback can refer to it. It is
    // assigned before the first frame runs, so the callback finds a filled handle.
    TweenHandle swirl;
    swirl = Tweens::LocalRotate(water, Vec3(0, 30, 0), 0.25f)
                .SetEase(Ease::OutQuad)
                .SetLoops(50, LoopType::Incremental)
                .OnComplete([&] {
                    ++completions;
                    // Read inside the callback, while the tween still exists. A handle without a
                    // tween has no angles to report.
                    finalAngles = swirl.eulerAngles();
                });
    // One loop is 15 frames, so ten loops have turned 10 * 30 = 300 degrees.
    Frames(15 * 10);
    EXPECT_EQ(swirl.completedLoops(), 10);
    // The handle gives the total turned so far and does not wrap it at 360; the transform's own
    // angles do wrap, as the end of the test shows.
    ExpectNear(swirl.eulerAngles(), Vec3(0, 300, 0), 1e-3f);
    EXPECT_LT(Off(water.localRotation(), Quaternion::Euler(0, 300, 0)), 0.01f);
    // Stops one frame before the end of all 50 * 15 = 750 frames.
    Frames(15 * 40 - 1);
    EXPECT_EQ(completions, 0);
    Frames(1);
    EXPECT_EQ(completions, 1);
    ExpectNear(finalAngles, Vec3(0, 1500, 0), 1e-3f);
    // 1500 degrees is four full turns and 60 more.
    EXPECT_LT(Off(water.localRotation(), Quaternion::Euler(0, 60, 0)), 0.01f);
    EXPECT_NEAR(water.localEulerAngles().y, 60.f, 0.01f);
}

TEST_F(TweenTest, IncrementalLoopsOfAMoveAndANumberAddUp) {
    Transform& t = Make("t");
    Bar& bar = world.CreateObject("bar").AddComponent<Bar>();
    Tweens::MoveX(t, 2, 0.5f).SetLoops(3, LoopType::Incremental);
    Tweens::Float([&] { return bar.FillValue; }, [&](float v) { bar.FillValue = v; }, 1.5f, 0.5f, bar)
        .SetLoops(4, LoopType::Incremental);
    // After 90 frames the move has done its three loops, 3 * 2 = 6, and the number three of its
    // four, 3 * 1.5 = 4.5. The last 30 frames bring the number to 6.
    Frames(90);
    EXPECT_NEAR(t.position().x, 6.f, 1e-4f);
    EXPECT_NEAR(bar.FillValue, 4.5f, 1e-4f);
    Frames(30);
    EXPECT_NEAR(bar.FillValue, 6.f, 1e-4f);
}

// ---- Loops ----

TEST_F(TweenTest, YoyoGoesThereAndComesBack) {
    Transform& t = Make("t");
    int completions = 0;
    // The way there and the way back count as one loop each, so two loops end at the start, with a
    // single completion.
    Tweens::MoveX(t, 10, 1).SetEase(Ease::Linear).SetLoops(2, LoopType::Yoyo).OnComplete([&] { ++completions; });
    Frames(60);
    EXPECT_NEAR(t.position().x, 10.f, 1e-3f);
    Frames(15);
    // A quarter of the way back from 10 at an even speed leaves 7.5.
    EXPECT_NEAR(t.position().x, 7.5f, 1e-3f);
    Frames(45);
    EXPECT_EQ(t.position().x, 0.f);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, YoyoRunsTheCurveBackwardsOnTheWayBack) {
    Transform& t = Make("t");
    Tweens::MoveX(t, 10, 1).SetEase(Ease::InQuad).SetLoops(3, LoopType::Yoyo);
    Frames(60 + 30);
    // InQuad at half time is 0.25, so the value is 2.5 on the way back too. Starting the curve
    // afresh from 10 would give 10 - 2.5 = 7.5 instead.
    EXPECT_NEAR(t.position().x, 2.5f, 1e-3f);  // the way back mirrors the way there
    Frames(60 + 30);
    EXPECT_EQ(t.position().x, 10.f);  // an odd number of plays ends at the end
}

TEST_F(TweenTest, RestartLoopsBeginAgainAndCompleteAfterTheLast) {
    Transform& t = Make("t");
    std::vector<int> completedAt;
    Tweens::MoveX(t, 10, 1).SetEase(Ease::Linear).SetLoops(3, LoopType::Restart).OnComplete([&] {
        completedAt.push_back(ticks + 1);
    });
    Frames(90);
    EXPECT_NEAR(t.position().x, 5.f, 1e-3f);
    Frames(90);
    // Comparing the whole list checks two things at once: that the completion came on frame 180,
    // and that it came only once and not after each loop.
    EXPECT_EQ(completedAt, std::vector<int>{180});
    EXPECT_EQ(t.position().x, 10.f);
}

TEST_F(TweenTest, EndlessLoopsNeverComplete) {
    Transform& t = Make("t");
    bool completed = false;
    // A loop count of -1 means without end. The handle goes on counting: 600 frames in loops of 15
    // are 40 loops.
    TweenHandle h = Tweens::MoveX(t, 10, 0.25f).SetLoops(-1, LoopType::Yoyo).OnComplete([&] { completed = true; });
    Frames(600);
    EXPECT_FALSE(completed);
    EXPECT_TRUE(h.IsPlaying());
    EXPECT_EQ(h.completedLoops(), 40);
}

TEST_F(TweenTest, LongFramesCarryTheirTimeIntoTheNextLoop) {
    Transform& t = Make("t");
    Tweens::MoveX(t, 1, 0.1f).SetEase(Ease::Linear).SetLoops(5, LoopType::Incremental);
    // A frame of 0.25 s plays two loops and half of the third.
    manager.Step(0.25f);
    EXPECT_NEAR(t.position().x, 2.5f, 1e-4f);
    // Steps the manager directly, without the world. This brings the time to 0.5 s, exactly five
    // loops of 0.1 s, so the tween ends at 5 * 1 and is removed.
    manager.Step(0.25f);
    EXPECT_EQ(t.position().x, 5.f);
    EXPECT_EQ(manager.activeCount(), 0);
}

// ---- Pause and play ----

TEST_F(TweenTest, PauseKeepsEveryTweenOfTheTargetWhereItIs) {
    Transform& sand = Make("Sand");
    Transform& other = Make("other");
    sand.SetLocalScale(Vec3(1.f));
    bool completed = false;
    // The completion flag stays false to the end of the test: the paused tween is not finished by
    // the waiting, nor by the newer tween on the same property.
    Tweens::Scale(sand, Vec3(10, 2, 10), 2).OnComplete([&] { completed = true; });
    Tweens::LocalRotate(sand, Vec3(0, 90, 0), 2);
    TweenHandle otherMove = Tweens::MoveX(other, 5, 1);
    Frames(30);
    Vec3 scale = sand.localScale();
    Quat turn = sand.localRotation();
    // Returns how many tweens were paused, here the scale and the turn but not the one on the
    // other object.
    EXPECT_EQ(Tweens::Pause(sand.gameObject()), 2);
    Frames(300);
    EXPECT_EQ(sand.localScale(), scale);
    EXPECT_EQ(sand.localRotation(), turn);
    EXPECT_FALSE(completed);
    EXPECT_TRUE(Tweens::IsTweening(sand.gameObject()));  // paused, not gone
    EXPECT_FALSE(otherMove.IsActive());                  // other objects ran on and finished
    EXPECT_EQ(other.position().x, 5.f);

    // A new pour starts a fresh tween from the current scale.
    Tweens::Scale(sand, Vec3(10, 2, 10), 2).SetEase(Ease::Linear);
    // Half of the new 2 s, so the scale is midway between where it was paused and its end. The old
    // tween is still there but paused, and so does not write over the new one.
    Frames(60);
    ExpectNear(sand.localScale(), scale + (Vec3(10, 2, 10) - scale) * 0.5f, 1e-3f);
    EXPECT_FALSE(completed);
}

TEST_F(TweenTest, PlayResumesAPausedTween) {
    Transform& t = Make("t");
    TweenHandle h = Tweens::MoveX(t, 10, 1).SetEase(Ease::Linear);
    Frames(30);
    h.Pause();
    EXPECT_TRUE(h.IsActive());
    EXPECT_FALSE(h.IsPlaying());
    // Time spent paused does not count. The tween takes up its remaining 30 frames when it is
    // played again and ends after 60 running frames in all.
    Frames(30);
    EXPECT_NEAR(t.position().x, 5.f, 1e-3f);
    Tweens::Play(t);  // through the transform: every tween of its object
    Frames(15);
    EXPECT_NEAR(t.position().x, 7.5f, 1e-3f);
    Frames(15);
    EXPECT_FALSE(h.IsActive());
}

TEST_F(TweenTest, PausedBeforeItsFirstStepItReadsItsStartWhenPlayed) {
    Transform& t = Make("t");
    TweenHandle h = Tweens::MoveX(t, 10, 1).SetEase(Ease::Linear);
    h.Pause();
    Frames(10);
    t.SetPosition(Vec3(8, 0, 0));
    h.Play();
    // The start is read only once the tween runs, at 8, so half time gives 8 + (10 - 8) * 0.5 = 9.
    Frames(30);
    EXPECT_NEAR(t.position().x, 9.f, 1e-3f);
}

// ---- Kill and destroyed targets ----

TEST_F(TweenTest, KillByTargetStopsEveryTweenOfItWithoutCallingBack) {
    Transform& stick = Make("stick");
    Transform& camera = Make("camera");
    int callbacks = 0;
    Tweens::Move(stick, Vec3(1, 1, 1), 1).OnComplete([&] { ++callbacks; });
    Tweens::Rotate(stick, Vec3(0, 90, 0), 1).OnUpdate([&] { ++callbacks; });
    Tweens::ShakeRotation(stick, 1, Vec3(25, 0, 0)).OnComplete([&] { ++callbacks; });
    bool cameraDone = false;
    Tweens::Move(camera, Vec3(2, 2, 2), 1).OnComplete([&] { cameraDone = true; });
    Frames(10);
    // The update callback has already run during the first ten frames, so the count has to start
    // again for the check after the kill.
    callbacks = 0;
    Vec3 where = stick.position();
    // Counts the move, the turn and the shake, so killing by target covers the different kinds of
    // tween.
    EXPECT_EQ(Tweens::Kill(stick.gameObject()), 3);
    Frames(60);
    EXPECT_EQ(callbacks, 0);
    EXPECT_EQ(stick.position(), where);
    EXPECT_FALSE(Tweens::IsTweening(stick.gameObject()));
    EXPECT_TRUE(cameraDone);
}

TEST_F(TweenTest, KillByComponentReachesTheNumberTweensItOwns) {
    GameObject& jug = world.CreateObject("Jug");
    Bar& a = jug.AddComponent<Bar>();
    Bar& b = jug.AddComponent<Bar>();
    Tweens::Float([&] { return a.FillValue; }, [&](float v) { a.FillValue = v; }, 100, 1, a);
    Tweens::Float([&] { return b.FillValue; }, [&](float v) { b.FillValue = v; }, 100, 1, b);
    Tweens::LocalRotate(jug.transform(), Vec3(0, 2.742f, 0), 0.5f);
    Frames(10);
    // Both components sit on one object, but killing by component reaches only the tweens that
    // name it as owner. The tween of b runs on to 100.
    EXPECT_EQ(Tweens::Kill(a), 1);
    float stopped = a.FillValue;
    Frames(60);
    EXPECT_EQ(a.FillValue, stopped);
    EXPECT_EQ(b.FillValue, 100.f);
    // Killing the object reaches what its components own, too.
    Tweens::Float([&] { return b.FillValue; }, [&](float v) { b.FillValue = v; }, 0, 1, b);
    Tweens::MoveX(jug.transform(), 5, 1);
    // Only the two new tweens are counted. The first tween of b and the half-second turn ended
    // during the 60 frames above.
    EXPECT_EQ(Tweens::Kill(jug), 2);
}

TEST_F(TweenTest, ATweenOnADestroyedTargetNeverCallsBack) {
    Transform& coin = Make("coin");
    Transform& keeper = Make("keeper");
    int updates = 0, completions = 0;
    TweenHandle h = Tweens::Move(coin, Vec3(0, 5, 0), 1)
                        .OnUpdate([&] { ++updates; })
                        .OnComplete([&] { ++completions; });
    Tweens::Move(keeper, Vec3(0, 5, 0), 1).OnComplete([&] { ++completions; });
    Frames(10);
    Destroy(coin.gameObject());  // gone at the end of this frame
    Frames(1);
    // Taken after the frame in which the object goes, because the tween may still have run in that
    // frame before the destruction took effect.
    int updatesBefore = updates;
    Frames(100);
    EXPECT_EQ(updates, updatesBefore);
    EXPECT_EQ(completions, 1);  // only the keeper's
    EXPECT_FALSE(h.IsActive());
    EXPECT_EQ(manager.activeCount(), 0);
}

// The first of six updates destroys the target. The manager has to check the target again after
// the callback returns, before it goes on to the rest of the step; a further update would use a
// reference to an object that is gone.
TEST_F(TweenTest, ATargetDestroyedByTheTweensOwnUpdateSkipsOnComplete) {
    Transform& t = Make("t");
    bool completed = false;
    Tweens::MoveX(t, 1, 0.1f)
        .OnUpdate([&] { DestroyImmediate(t.gameObject()); })
        .OnComplete([&] { completed = true; });
    Frames(10);
    EXPECT_FALSE(completed);
}

TEST_F(TweenTest, ANumberTweenDiesWithItsOwner) {
    GameObject& panel = world.CreateObject("loading");
    Bar& bar = panel.AddComponent<Bar>();
    int setterCalls = 0;
    bool completed = false;
    // The getter and setter reach straight into the component. The last argument names it as
    // owner, which is what stops the calls before those references go stale.
    Tweens::Float([&] { return bar.FillValue; },
                  [&](float v) {
                      ++setterCalls;
                      bar.FillValue = v;
                  },
                  1.f, 2.f, bar)
        .OnComplete([&] { completed = true; });
    Frames(10);
    // Destroys only the component. The object stays, so this shows that the tween is tied to its
    // owner and not to the object around it.
    Destroy(bar);
    Frames(1);
    int calls = setterCalls;
    Frames(200);
    EXPECT_EQ(setterCalls, calls);
    EXPECT_FALSE(completed);
}

TEST_F(TweenTest, AnOwnerGivenToATransformTweenBoundsItToo) {
    Transform& stick = Make("stick");
    GameObject& controller = world.CreateObject("controller");
    Bar& owner = controller.AddComponent<Bar>();
    bool completed = false;
    // The tween now depends on two lives: the stick it moves and the component that owns it. The
    // end of either has to stop it.
    Tweens::Move(stick, Vec3(1, 0, 0), 1).SetOwner(owner).OnComplete([&] { completed = true; });
    Frames(10);
    EXPECT_TRUE(Tweens::IsTweening(owner));
    DestroyImmediate(controller);
    Frames(60);
    EXPECT_FALSE(completed);
    // The stick survives and stays where the tween left it, short of its end.
    EXPECT_LT(stick.position().x, 1.f);
}

TEST_F(TweenTest, ASceneLoadKillsTheTweensOfTheOldScene) {
    int built = 0;
    world.RegisterScene(0, "Brewlorn", [&](World& w) {
        ++built;
        w.CreateObject("Water");
    });
    // Loads at once, so the object can be looked up on the next line. LoadScene further down is
    // the request that is carried out by a later frame.
    world.LoadSceneNow(0);
    Transform& water = GameObject::Find("Water")->transform();
    bool completed = false;
    Tweens::LocalRotate(water, Vec3(0, 30, 0), 0.25f).SetLoops(50, LoopType::Incremental).OnComplete([&] {
        completed = true;
    });
    Frames(5);
    world.LoadScene(0);
    // The whole tween would take 50 * 15 = 750 frames, so a survivor would have completed by now.
    // The water reference must not be used after this.
    Frames(1000);
    EXPECT_EQ(built, 2);
    EXPECT_FALSE(completed);
    EXPECT_EQ(manager.activeCount(), 0);
}

// ---- Callbacks that change the tweens ----

TEST_F(TweenTest, ACallbackMayKillItsOwnTween) {
    Transform& t = Make("t");
    int updates = 0;
    bool completed = false;
    TweenHandle h;
    h = Tweens::MoveX(t, 10, 1)
            .OnUpdate([&] {
                // Kills the tween from inside its own step. The manager is still working on it at
                // that moment, so it must see the kill after the call and neither update again nor
                // complete.
                if (++updates == 5) h.Kill();
            })
            .OnComplete([&] { completed = true; });
    Frames(120);
    EXPECT_EQ(updates, 5);
    EXPECT_FALSE(completed);
}

TEST_F(TweenTest, ATweenKilledByAnEarlierCallbackInTheSameStepNeverCallsBack) {
    Transform& a = Make("a");
    Transform& b = Make("b");
    int bUpdates = 0;
    bool bCompleted = false;
    // Both end on the same frame; a steps first and its completion kills b.
    Tweens::MoveX(a, 1, 0.5f).OnComplete([&] { Tweens::Kill(b.gameObject()); });
    Tweens::MoveX(b, 1, 0.5f).OnUpdate([&] { ++bUpdates; }).OnComplete([&] { bCompleted = true; });
    // Stops one frame before both tweens end; by then b has been updated once per frame.
    Frames(29);
    EXPECT_EQ(bUpdates, 29);
    Frames(1);
    // Still 29: on the last frame a is stepped first because it was made first, and its completion
    // kills b before b has its turn. A kill therefore works within the running step, not only from
    // the next one.
    EXPECT_EQ(bUpdates, 29);
    EXPECT_FALSE(bCompleted);
    EXPECT_LT(b.position().x, 1.f);
}

TEST_F(TweenTest, ACallbackMayDestroyTheTargetOfALaterTween) {
    Transform& a = Make("a");
    Transform& b = Make("b");
    int bCalls = 0;
    // The later tween is still waiting for its turn in this step when its target goes, so targets
    // have to be checked just before each tween is stepped and not once for the whole list.
    Tweens::MoveX(a, 1, 0.5f).OnComplete([&] { DestroyImmediate(b.gameObject()); });
    Tweens::MoveX(b, 1, 0.5f).OnUpdate([&] { ++bCalls; }).OnComplete([&] { ++bCalls; });
    Frames(29);
    int before = bCalls;
    Frames(2);
    EXPECT_EQ(bCalls, before);
}

TEST_F(TweenTest, ACallbackMayReplaceItselfAndKillEverything) {
    Transform& t = Make("t");
    int firsts = 0, seconds = 0;
    TweenHandle h;
    // The first update swaps the callback while that callback is still running, so the running
    // function has to be kept alive until it returns. After three frames it has run once and its
    // replacement twice.
    h = Tweens::MoveX(t, 10, 1).OnUpdate([&] {
        ++firsts;
        h.OnUpdate([&] { ++seconds; });  // replaces the running callback
    });
    Frames(3);
    EXPECT_EQ(firsts, 1);
    EXPECT_EQ(seconds, 2);
    // Clears the list of tweens from inside a step that is still walking through it.
    Tweens::MoveY(t, 10, 1).OnUpdate([&] { Tweens::KillAll(); });
    Frames(3);
    EXPECT_EQ(manager.activeCount(), 0);
    EXPECT_EQ(seconds, 3);  // the x tween stepped before the y tween killed them both
}

TEST_F(TweenTest, ACallbackMayLoadASceneAndStartTweensInIt) {
    world.RegisterScene(0, "Loading", [](World& w) { w.CreateObject("bar"); });
    world.RegisterScene(1, "toys", [](World& w) { w.CreateObject("toy"); });
    world.LoadSceneNow(0);
    GameObject& bar = *GameObject::Find("bar");
    // Captures nothing, as it runs when the scene is about to go: it looks the object up by name
    // instead.
    Tweens::ScaleX(bar.transform(), 2, 0.5f).OnComplete([] {
        SceneManager::LoadScene("toys");
        GameObject* old = GameObject::Find("bar");
        ASSERT_NE(old, nullptr);  // the load waits for the end of the frame
        Tweens::MoveX(old->transform(), 10, 1);
    });
    // The tween completes on frame 30, which also carries out the load at its end. One more frame
    // runs in the new scene before the toy is looked up.
    Frames(31);
    ASSERT_NE(GameObject::Find("toy"), nullptr);
    Tweens::MoveX(GameObject::Find("toy")->transform(), 3, 0.5f);
    Frames(30);
    EXPECT_EQ(GameObject::Find("toy")->transform().position().x, 3.f);
    // The tween started on the old bar is gone with its scene, and the toy's has finished.
    EXPECT_EQ(manager.activeCount(), 0);
}

// ---- Handles and bad calls ----

TEST_F(TweenTest, HandlesOfGoneTweensDoNothingQuietly) {
    Transform& t = Make("t");
    TweenHandle h = Tweens::MoveX(t, 1, 0.1f);
    Frames(10);
    LogCapture log;
    EXPECT_FALSE(h.IsActive());
    // The callback fails the test if it is ever called. The calls are chained to show that each
    // still hands back a handle when there is no tween behind it.
    h.SetEase(Ease::Linear).SetLoops(3).SetDelay(1).OnComplete([] { FAIL(); }).Pause();
    h.Play();
    h.Kill();
    // A handle that was made without a tween must act like one whose tween has ended: calls do
    // nothing, the angles are zero and nothing is logged.
    TweenHandle empty;
    empty.SetEase(Ease::InBack).Kill();
    EXPECT_FALSE(empty.IsActive());
    EXPECT_EQ(empty.eulerAngles(), Vec3(0.f));
    Frames(10);
    EXPECT_TRUE(log.Lines().empty());
}

// Uses a plain TEST, because the fixture above would add the manager that has to be missing here.
TEST(TweenWithoutSystem, HelpersLogAndHandBackAnEmptyHandle) {
    World world;
    world.SetFixedFrameTime(kFrame);
    Transform& t = world.CreateObject("t").transform();
    LogCapture log;
    TweenHandle h = Tweens::MoveX(t, 1, 1).SetEase(Ease::Linear);
    EXPECT_EQ(h.id(), 0u);
    EXPECT_FALSE(h.IsActive());
    EXPECT_EQ(Tweens::Kill(t.gameObject()), 0);
    // One error comes from MoveX and one from Kill. SetEase and IsActive on the empty handle add
    // none.
    EXPECT_EQ(log.Count(LogLevel::Error, "Tweens: the world has no tween system"), 2);
    world.Tick(kFrame);
    EXPECT_EQ(t.position().x, 0.f);
}

TEST_F(TweenTest, HandlesFromAnotherWorldFindNothing) {
    Transform& t = Make("t");
    TweenHandle mine = Tweens::MoveX(t, 1, 1);
    {
        World inner;  // becomes the current world while it lives
        inner.AddSystem(std::make_unique<TweenManager>());
        EXPECT_FALSE(mine.IsActive());
        // A handle looks for its tween in the current world. The inner world has none, so this
        // kill finds nothing and the outer tween is still active once the inner world is gone.
        mine.Kill();
    }
    EXPECT_TRUE(mine.IsActive());
}

// A number tween can neither read its start nor write its value without both functions. The call
// is refused with an error and gives an inactive handle instead of failing at the first step.
TEST_F(TweenTest, ANumberTweenWithoutAGetterOrSetterIsRefused) {
    Bar& bar = world.CreateObject("bar").AddComponent<Bar>();
    LogCapture log;
    TweenHandle h = Tweens::Float(nullptr, [](float) {}, 1, 1, bar);
    EXPECT_FALSE(h.IsActive());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Tweens: a number tween needs a getter and a setter"));
}

// ---- Shake ----

TEST_F(TweenTest, ShakeSwingsOnlyTheStrongAxesAndComesHome) {
    // The shake draws random numbers, so a fixed seed keeps the limits below from depending on
    // chance.
    Random::Seed(7);
    Transform& pivot = Make("SticksecondParent");
    pivot.SetLocalEulerAngles(Vec3(0, 40, 0));
    Quat start = pivot.localRotation();
    int completions = 0;
    float widest = 0;
    TweenHandle h = Tweens::ShakeRotation(pivot, 0.5f, Vec3(25, 0, 0), 10, 90, true)
                        .SetEase(Ease::Linear)
                        .SetLoops(3, LoopType::Restart)
                        .OnComplete([&] { ++completions; });
    // Three loops of 0.5 s are 90 frames; the last is left out because the tween completes there.
    for (int i = 0; i < 89; ++i) {
        Frames(1);
        Vec3 offset = h.eulerAngles();
        // Exact zero is expected, not just a small value: an axis with a strength of 0 must not
        // move at all.
        EXPECT_EQ(offset.y, 0.f);
        EXPECT_EQ(offset.z, 0.f);
        EXPECT_LE(std::abs(offset.x), 25.f + 1e-3f);
        widest = std::max(widest, std::abs(offset.x));
        // The swing is about the pivot's own x axis.
        EXPECT_LT(Off(pivot.localRotation(), start * Quaternion::Euler(offset)), 1e-3f);
    }
    // Keeps the test from passing on a shake that hardly moves, which would satisfy all the upper
    // limits above.
    EXPECT_GT(widest, 20.f);
    EXPECT_EQ(completions, 0);
    Frames(1);
    EXPECT_EQ(completions, 1);
    EXPECT_LT(Off(pivot.localRotation(), start), 1e-4f);
}

TEST_F(TweenTest, ShakeSwingsBackAndForthAndFadesOut) {
    Random::Seed(11);
    Transform& toy = Make("toy");
    TweenHandle h = Tweens::ShakeRotation(toy, 0.8f, Vec3(-20, 10, 10), 10, 90, true).SetEase(Ease::Linear);
    // Eight swings of 0.1 s: sample each swing's peak (the end of its segment).
    std::vector<Vec3> peaks;
    // Seven samples, six frames apart, each at the end of a swing. The eighth swing leads back to
    // rest and is checked at the end of the test.
    for (int i = 0; i < 7; ++i) {
        Frames(6);
        peaks.push_back(h.eulerAngles());
    }
    for (size_t i = 0; i < peaks.size(); ++i) {
        Vec3 p = peaks[i];
        // On the ellipsoid of the strength, scaled down by the fade.
        float r = std::sqrt(p.x * p.x / 400.f + p.y * p.y / 100.f + p.z * p.z / 100.f);
        // Dividing each axis by its strength turns the ellipsoid into a unit sphere, so r is the
        // share of full strength. It falls from 1 at the first swing to 1/7 at the seventh.
        EXPECT_NEAR(r, 1.f - float(i) / 7.f, 1e-3f) << "swing " << i;
        if (i > 0) {
            // Roughly opposite the swing before: within 90 degrees of the reverse.
            Vec3 a = peaks[i - 1] / Vec3(20, 10, 10), b = p / Vec3(20, 10, 10);
            EXPECT_LT(glm::dot(a, b), 1e-3f) << "swing " << i;
        }
    }
    Frames(6);
    // The last swing must restore the starting rotation exactly, so that shakes do not leave a
    // small tilt behind that adds up.
    EXPECT_EQ(toy.localRotation(), Quaternion::Identity());
}

TEST_F(TweenTest, ShakeIsTheSameForTheSameSeed) {
    // Seeds, then plays a whole shake of 30 frames on a new object. The tween has ended when the
    // next run begins, so it cannot take numbers from that run's sequence.
    auto run = [&](uint64_t seed) {
        Random::Seed(seed);
        Transform& t = Make("t");
        Tweens::ShakeRotation(t, 0.5f, Vec3(-20, 10, 10));
        std::vector<Quat> frames;
        for (int i = 0; i < 30; ++i) {
            Frames(1);
            frames.push_back(t.localRotation());
        }
        return frames;
    };
    // Compares the rotation of each frame exactly. The second check makes sure that the seed
    // matters and that the shake is not simply the same each time.
    EXPECT_EQ(run(3), run(3));
    EXPECT_NE(run(3), run(4));
}

}  // namespace
}  // namespace tb
