/*
 * Tests coroutine routines and named delayed calls that belong to a component and are driven by
 * World::Tick. A routine runs at once up to its first co_await, and later ticks resume it once its
 * wait is over. The tests read progress from the component's counters and turn seconds into ticks
 * at 60 frames a second. Much of the rest is about when the work must stop: owner inactive, owner
 * destroyed, or stopped by id.
 */
#include "platform/core/Routine.h"

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace tb {
namespace {

// Each routine writes to stage as it passes a point in its body, so a test can tell from outside
// how far it came.
struct Waiter : Component {
    int stage = 0;
    int resumedAtFrame = -1;
    Routine WaitSeconds(double s) {
        stage = 1;
        co_await Seconds(s);
        stage = 2;
        resumedAtFrame = Time::frameCount();
    }
    Routine EveryFrame(int n) {
        for (int i = 0; i < n; ++i) {
            ++stage;
            co_await NextFrame();
        }
    }
    // Switching the object off does not cut the body short: it runs on to the next co_await, so
    // stage reaches 2. From there it is not resumed, and stage 3 would show a stop that failed.
    Routine StopsItself() {
        stage = 1;
        co_await NextFrame();
        gameObject().SetActive(false);  // stops this very routine while it runs
        stage = 2;
        co_await NextFrame();
        stage = 3;
    }
};

class RoutineTest : public ::testing::Test {
protected:
    World world;
    // The world owns the component, so this pointer is only good until its object is destroyed.
    Waiter* waiter = nullptr;
    void SetUp() override {
        // With a fixed frame time a wait in seconds becomes a fixed number of ticks, whatever the
        // speed of the machine.
        world.SetFixedFrameTime(1.f / 60.f);
        waiter = &world.CreateObject("w").AddComponent<Waiter>();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Tick(1.f / 60.f);
    }
};

struct WaitCase {
    double seconds;
    int frames;  // frames after the start frame until it resumes
};
class RoutineWaitTest : public RoutineTest, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(RoutineWaitTest, SecondsTakeTheRightNumberOfFrames) {
    Frames(1);
    waiter->StartRoutine(waiter->WaitSeconds(GetParam().seconds));
    EXPECT_EQ(waiter->stage, 1);  // runs at once up to its first wait
    Frames(GetParam().frames - 1);
    EXPECT_EQ(waiter->stage, 1);
    Frames(1);
    EXPECT_EQ(waiter->stage, 2);
    // One tick ran before the start, so the resume happens in tick 1 + frames. The expected value
    // is one less, which fits a count that reads 0 during the first tick: a 2 s wait resumes at
    // 120.
    EXPECT_EQ(waiter->resumedAtFrame, 1 + GetParam().frames - 1);
}

// Two seconds are 2 * 60 = 120 ticks. Waits shorter than a frame, and even 0, still take one tick,
// so a wait does not resume within the frame that started it.
INSTANTIATE_TEST_SUITE_P(FixedDt, RoutineWaitTest,
                         ::testing::Values(WaitCase{2.0, 120}, WaitCase{1.0, 60}, WaitCase{0.5, 30},
                                           WaitCase{0.01, 1}, WaitCase{0.0, 1}));

TEST_F(RoutineTest, NextFrameResumesOncePerFrame) {
    waiter->StartRoutine(waiter->EveryFrame(3));
    EXPECT_EQ(waiter->stage, 1);
    Frames(1);
    EXPECT_EQ(waiter->stage, 2);
    Frames(5);
    // The stage went to 1 at the start and to 2 and 3 on the first two ticks. The third tick
    // resumes the body only to leave the loop, after which the routine no longer counts as
    // running.
    EXPECT_EQ(waiter->stage, 3);
    EXPECT_EQ(world.RunningRoutineCount(), 0);
}

TEST_F(RoutineTest, StopsWhenOwnerDeactivatedOrDestroyed) {
    waiter->StartRoutine(waiter->WaitSeconds(0.1));
    waiter->gameObject().SetActive(false);
    // Switching back on does not revive the routine. Its wait of 0.1 s is 6 ticks, so 20 ticks
    // would have shown it.
    waiter->gameObject().SetActive(true);
    Frames(20);
    EXPECT_EQ(waiter->stage, 1);

    waiter->StartRoutine(waiter->EveryFrame(100));
    Destroy(waiter->gameObject());
    Frames(3);
    EXPECT_EQ(world.RunningRoutineCount(), 0);
}

TEST_F(RoutineTest, RoutineThatDeactivatesItsOwnObjectStopsSafely) {
    waiter->StartRoutine(waiter->StopsItself());
    Frames(3);
    EXPECT_EQ(waiter->stage, 2);
    EXPECT_EQ(world.RunningRoutineCount(), 0);
}

// StartAsync ties the wait less tightly than StartRoutine: the object is inactive for all 30 ticks
// of the 0.5 s, yet the body finishes.
TEST_F(RoutineTest, AsyncWaitKeepsRunningWhileInactive) {
    waiter->StartAsync(waiter->WaitSeconds(0.5));
    waiter->gameObject().SetActive(false);
    Frames(30);
    EXPECT_EQ(waiter->stage, 2);
}

TEST_F(RoutineTest, StartOnInactiveObjectIsRefused) {
    LogCapture log;
    waiter->gameObject().SetActive(false);
    // Id 0 means that no routine was started. Calling WaitSeconds only builds the routine, so
    // after the refusal none of its body has run and stage is still 0.
    EXPECT_EQ(waiter->StartRoutine(waiter->WaitSeconds(1)), 0u);
    EXPECT_EQ(waiter->stage, 0);
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST_F(RoutineTest, StopRoutineById) {
    RoutineId id = waiter->StartRoutine(waiter->WaitSeconds(0.1));
    waiter->StopRoutine(id);
    Frames(10);
    EXPECT_EQ(waiter->stage, 1);
}

struct Invoker : Component {
    int calls = 0;
    // Puts the function under a name that Invoke can look up. It captures this, so it must not be
    // called once the component is gone.
    Invoker() { RegisterOperation("desolve", [this] { ++calls; }); }
};

TEST_F(RoutineTest, InvokeByNameAfterDelay) {
    auto& inv = world.CreateObject("i").AddComponent<Invoker>();
    inv.Invoke("desolve", 5);
    EXPECT_TRUE(inv.IsInvoking("desolve"));
    // A delay of 5 s is 300 ticks: nothing after 299, the call on the next one, and no second call
    // in the 300 after that.
    Frames(299);
    EXPECT_EQ(inv.calls, 0);
    Frames(1);
    EXPECT_EQ(inv.calls, 1);
    Frames(300);
    EXPECT_EQ(inv.calls, 1);
    EXPECT_FALSE(inv.IsInvoking("desolve"));
}

TEST_F(RoutineTest, InvokeRepeatingUntilCancelled) {
    auto& inv = world.CreateObject("i").AddComponent<Invoker>();
    inv.InvokeRepeating("desolve", 0.5f, 0.25f);
    // These are 75 ticks, and the calls fall on ticks 30, 45, 60 and 75. The first argument after
    // the name is the delay, the second the interval.
    Frames(30 + 15 * 3);  // at 0.5, 0.75, 1.0, 1.25 s
    EXPECT_EQ(inv.calls, 4);
    inv.CancelInvoke("desolve");
    Frames(60);
    EXPECT_EQ(inv.calls, 4);
}

// An unknown name is not fatal: it leaves one warning and calls nothing.
TEST_F(RoutineTest, InvokeOfUnknownNameWarns) {
    LogCapture log;
    auto& inv = world.CreateObject("i").AddComponent<Invoker>();
    inv.Invoke("missing", 0);
    Frames(1);
    EXPECT_EQ(inv.calls, 0);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Warning);
}

TEST_F(RoutineTest, InvokeDiesWithItsOwner) {
    // Counted outside the component, so a call after the owner is gone shows.
    int calls = 0;
    struct Counting : Component {
        explicit Counting(int* counter) { RegisterOperation("desolve", [counter] { ++*counter; }); }
    };
    auto& inv = world.CreateObject("i").AddComponent<Counting>(&calls);
    inv.Invoke("desolve", 0.1f);
    inv.InvokeRepeating("desolve", 0.05f, 0.05f);
    // Without the destruction the 20 ticks would bring about seven calls: one after 6 ticks and
    // one on each third tick from the repeating call.
    Destroy(inv.gameObject());
    Frames(20);
    EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace tb
