/*
 * Checks the static screen settings: the starting size, the refusal of sizes below one pixel, and
 * the sleep timeout.
 */
#include "platform/core/Screen.h"

#include <gtest/gtest.h>

#include "platform/core/Log.h"

namespace tb {
namespace {

class ScreenTest : public ::testing::Test {
protected:
    // The settings are static and outlive a test. Two tests read the defaults without setting them
    // first, so each test has to put them back.
    void TearDown() override {
        Screen::SetSize(Screen::kDefaultWidth, Screen::kDefaultHeight);
        Screen::SetSleepTimeout(Screen::kSystemSetting);
    }
};

TEST_F(ScreenTest, StartsAsAnUprightPhoneAndTakesANewSize) {
    EXPECT_EQ(Screen::Width(), 1080);
    EXPECT_EQ(Screen::Height(), 2340);
    EXPECT_TRUE(Screen::SetSize(540, 1170));
    EXPECT_EQ(Screen::Width(), 540);
    EXPECT_EQ(Screen::Height(), 1170);
}

TEST_F(ScreenTest, RefusesSizesBelowOnePixel) {
    // Starts from a size that is not the default, so that keeping the old size can be told from
    // falling back to 1080 by 2340. Both refused calls must also leave one warning each.
    Screen::SetSize(720, 1280);
    LogCapture log;
    EXPECT_FALSE(Screen::SetSize(0, 100));
    EXPECT_FALSE(Screen::SetSize(100, -1));
    EXPECT_EQ(Screen::Width(), 720);
    EXPECT_EQ(Screen::Height(), 1280);
    EXPECT_EQ(log.Lines().size(), 2u);
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Warning);
}

TEST_F(ScreenTest, SleepTimeoutDefaultsToTheDeviceAndCanBeSetToNever) {
    EXPECT_EQ(Screen::SleepTimeout(), Screen::kSystemSetting);
    Screen::SetSleepTimeout(Screen::kNeverSleep);
    EXPECT_EQ(Screen::SleepTimeout(), -1);
}

}  // namespace
}  // namespace tb
