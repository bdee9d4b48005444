/*
 * Checks how a world's haptics service counts pulses, keeps a bounded record of them and fades a
 * desktop cue, and that requests without a service do nothing. The fixture installs the service in
 * a fresh world, and tests advance time with Tick, which makes frame numbers predictable. Pulses
 * enter through the static Play, which finds the service itself, or through Pulse on the instance.
 */
#include "platform/haptics/Haptics.h"

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace tb {
namespace {

constexpr float kDt = 1.f / 60.f;

class HapticsTest : public ::testing::Test {
protected:
    void SetUp() override { world.SetFixedFrameTime(kDt); }
    World world;
    // Install needs a built world, so this must stay declared after world: members are initialised
    // in declaration order.
    Haptics& haptics = Haptics::Install(world);
};

TEST_F(HapticsTest, CountsAndRecordsEachKindSeparately) {
    world.Tick(kDt);
    Haptics::Play(HapticType::LightImpact);
    Haptics::Play(HapticType::LightImpact);
    world.Tick(kDt);
    Haptics::Play(HapticType::HeavyImpact);
    Haptics::Play(HapticType::Selection);

    EXPECT_EQ(haptics.Count(HapticType::LightImpact), 2);
    EXPECT_EQ(haptics.Count(HapticType::HeavyImpact), 1);
    EXPECT_EQ(haptics.Count(HapticType::Selection), 1);
    EXPECT_EQ(haptics.Count(HapticType::Success), 0);
    EXPECT_EQ(haptics.TotalCount(), 4);
    ASSERT_EQ(haptics.Recent().size(), 4u);
    // The fields are kind, time and frame. One tick precedes this pulse, so it carries frame 1;
    // the third pulse follows a second tick and carries frame 2.
    EXPECT_EQ(haptics.Recent()[0], (HapticPulse{HapticType::LightImpact, 1 * kDt, 1}));
    EXPECT_EQ(haptics.Recent()[2], (HapticPulse{HapticType::HeavyImpact, 2 * kDt, 2}));

    haptics.Clear();
    EXPECT_EQ(haptics.TotalCount(), 0);
    EXPECT_TRUE(haptics.Recent().empty());
    EXPECT_EQ(haptics.CueStrength(), 0.f);
}

TEST_F(HapticsTest, AContinuousBuzzKeepsCountingButRecordsOnlyTheLatest) {
    const int pulses = int(Haptics::kRecordLimit) + 500;
    for (int i = 0; i < pulses; ++i) {
        world.Tick(kDt);
        Haptics::Play(HapticType::LightImpact);
    }
    EXPECT_EQ(haptics.Count(HapticType::LightImpact), pulses);
    ASSERT_EQ(haptics.Recent().size(), Haptics::kRecordLimit);
    EXPECT_EQ(haptics.Recent().back().frame, pulses);
    // With one pulse per frame from frame 1 and 500 more than the limit, frames 1 to 500 have
    // dropped out and the oldest left is 501.
    EXPECT_EQ(haptics.Recent().front().frame, pulses - int(Haptics::kRecordLimit) + 1);
}

TEST_F(HapticsTest, TheDesktopCueFadesAfterEachPulse) {
    EXPECT_EQ(haptics.CueStrength(), 0.f);
    world.Tick(kDt);
    haptics.Pulse(HapticType::LightImpact);
    EXPECT_FLOAT_EQ(haptics.CueStrength(), 1.f);
    world.Tick(kDt);
    const float faded = haptics.CueStrength();
    EXPECT_GT(faded, 0.f);
    EXPECT_LT(faded, 1.f);
    for (int i = 0; i < 10; ++i) world.Tick(kDt);  // past kCueSeconds
    EXPECT_EQ(haptics.CueStrength(), 0.f);
    haptics.Pulse(HapticType::Success);  // a new pulse lights it again
    EXPECT_FLOAT_EQ(haptics.CueStrength(), 1.f);
}

TEST_F(HapticsTest, InstallingTwiceKeepsOneService) {
    EXPECT_EQ(&Haptics::Install(world), &haptics);
    EXPECT_EQ(Haptics::Current(), &haptics);
}

TEST(HapticsWithoutServiceTest, RequestsAreIgnoredQuietly) {
    // Outlives the inner world, so anything logged while that world is destroyed is caught too.
    LogCapture log;
    Haptics::Play(HapticType::LightImpact);  // no world at all
    {
        World world;  // a world with no haptics installed
        EXPECT_EQ(Haptics::Current(), nullptr);
        Haptics::Play(HapticType::LightImpact);
        world.Tick(0.1f);
    }
    EXPECT_TRUE(log.Lines().empty());
}

}  // namespace
}  // namespace tb
